#include "headers/binary_sample.hpp"

#include "text/sjis.hpp"

namespace qx {
namespace {

// Control characters that text holds: TAB, LF, FF, CR, the DOS end of file, ESC.
bool is_text_control(unsigned char b) {
  return b == 0x09 || b == 0x0A || b == 0x0C || b == 0x0D || b == 0x1A || b == 0x1B;
}

// Single bytes that no Shift-JIS text uses.
bool is_unused_byte(unsigned char b) {
  return b == 0x7F || b == 0x80 || b == 0xA0 || b >= 0xFD;
}

}  // namespace

bool is_binary_sample(const Sample& sample) {
  std::size_t odd = 0;
  std::size_t i = sample.position;
  const std::size_t end = sample.count;
  while (i < end) {
    const unsigned char b = sample.bytes[i];
    if (b == 0) return true;
    if (sjis::is_lead_byte(b)) {
      if (i + 1 < end && !sjis::is_trail_byte(sample.bytes[i + 1])) ++odd;
      i += 2;
      continue;
    }
    if ((b < 0x20 && !is_text_control(b)) || is_unused_byte(b)) ++odd;
    ++i;
  }
  return odd * 10 > end - sample.position;
}

}  // namespace qx
