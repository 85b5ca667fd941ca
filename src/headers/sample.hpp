// The sample: the first bytes of a file, from which its header is made, with a read position.
#pragma once

#include "text/cp932.hpp"
#include "text/encodings.hpp"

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

// Reads the bytes from the read position on as text for the screen, converting them to
// Shift-JIS when they are in another encoding:
// - UTF-8 when they look like UTF-8 text (utf8::looks_like_text) or begin with its byte-order
//   mark (which is dropped); an incomplete last character is dropped then;
// - otherwise EUC-JP, ISO-2022-JP or UTF-16 (with its byte-order mark) when `detector` (none:
//   never) says they are; bytes that decide by themselves (encodings::decided_by_bytes) and
//   bytes that are no text (other than UTF-16) are not asked about;
// - anything else stays as it is: Shift-JIS.
// A character that Shift-JIS cannot hold becomes "？".
void convert_sample_text(cp932::Converter& converter, encodings::Detector* detector,
                         Sample& sample);

}  // namespace qx
