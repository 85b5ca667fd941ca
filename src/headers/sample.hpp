// The sample: the first bytes of a file, from which its header is made, with a read position.
#pragma once

#include "text/cp932.hpp"

#include <array>
#include <cstddef>

namespace qx {

inline constexpr std::size_t kSampleBytes = 1024;

struct Sample {
  std::array<unsigned char, kSampleBytes> bytes{};
  std::size_t count = 0;     // bytes actually read, never more than kSampleBytes
  std::size_t position = 0;  // the next byte to take

  bool at_end() const { return position >= count; }
  unsigned char take() { return bytes[position++]; }
  // Moves the position forward by `n` bytes, no further than the bytes read.
  void skip(std::size_t n) { position = n < count - position ? position + n : count; }
};

// Converts the bytes from the read position on from UTF-8 to Shift-JIS when they look like UTF-8
// text (utf8::looks_like_text) or begin with a byte-order mark (which is dropped); an incomplete
// last character is dropped then. A character that Shift-JIS cannot hold becomes "？".
void convert_utf8_sample(cp932::Converter& converter, Sample& sample);

}  // namespace qx
