// Building samples from bytes and reading back the header made of them.
#pragma once

#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>

#include "headers/filter.hpp"
#include "headers/sample.hpp"

namespace qx::test {

// Copies at most kSampleBytes, so longer input is cut as a file read would be. The position is
// taken unchecked and may lie past count.
inline Sample sample_of(std::string_view bytes, std::size_t position = 0) {
  Sample sample;
  sample.count = std::min(bytes.size(), kSampleBytes);
  std::memcpy(sample.bytes.data(), bytes.data(), sample.count);
  sample.position = position;
  return sample;
}

// The label goes in first because the filtered text gets only the room it leaves: a 67-byte label
// leaves none.
inline std::string filtered(std::string_view bytes, std::string_view label = {}) {
  Sample sample = sample_of(bytes);
  HeaderBuffer header;
  header.append_label(label, kHeaderLimit);
  filter_text(sample, header);
  return std::string(header.text());
}

inline std::string raw_line(std::string_view bytes) {
  Sample sample = sample_of(bytes);
  HeaderBuffer header;
  copy_raw_line(sample, header);
  return std::string(header.text());
}

}  // namespace qx::test
