#include "headers/sample.hpp"

#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>

#include "text/cp932.hpp"

namespace qx {
namespace {

// "？", for a character that Shift-JIS cannot hold.
constexpr std::string_view kReplacement = "\x81\x48";

std::size_t utf8_sequence_length(unsigned char c) {
  if (c < 0x80) return 1;
  if (c >= 0xC2 && c <= 0xDF) return 2;
  if (c >= 0xE0 && c <= 0xEF) return 3;
  if (c >= 0xF0 && c <= 0xF4) return 4;
  return 1;
}

// The length of `text` without an incomplete UTF-8 character at its end.
std::size_t complete_length(std::string_view text) {
  std::size_t start = text.size();
  for (std::size_t back = 0; back < 4 && start > 0; ++back) {
    --start;
    auto c = static_cast<unsigned char>(text[start]);
    if ((c & 0xC0) != 0x80) {
      return start + utf8_sequence_length(c) > text.size() ? start : text.size();
    }
  }
  return text.size();
}

}  // namespace

void convert_utf8_sample(Sample& sample) {
  std::string_view text(reinterpret_cast<const char*>(sample.bytes.data()) + sample.position,
                        sample.count - sample.position);
  if (!cp932::looks_like_utf8_text(text)) return;
  std::string converted;
  cp932::Converter converter;
  converter.from_utf8(text.substr(0, complete_length(text)), converted, kReplacement);
  std::size_t n = std::min(converted.size(), kSampleBytes - sample.position);
  std::memcpy(sample.bytes.data() + sample.position, converted.data(), n);
  sample.count = sample.position + n;
}

}  // namespace qx
