/*
 * Walks Shift-JIS text by character, because a trail byte can have the value of an ASCII letter:
 * in 0x83 0x61 the 0x61 is no 'a' and must stay. The text passed in has to start on a character
 * boundary.
 */
#include "text/sjis.hpp"

#include <cstring>

namespace qx::sjis {

std::size_t cut_length(std::string_view text, std::size_t max_bytes) {
  std::size_t i = 0;
  while (i < text.size() && i < max_bytes) {
    std::size_t width = is_lead_byte(text[i]) ? 2 : 1;
    // With max_bytes 3 and two pairs, i is 2 and 2 + 2 exceeds 3, so the result is 2.
    if (i + width > max_bytes || i + width > text.size()) break;
    i += width;
  }
  return i;
}

void upper_case(char* text, std::size_t length) {
  for (std::size_t i = 0; i < length; ++i) {
    auto c = static_cast<unsigned char>(text[i]);
    if (is_lead_byte(c)) {
      if (i + 1 >= length) break;
      auto t = static_cast<unsigned char>(text[i + 1]);
      if (c == 0x82 && t >= 0x81 && t <= 0x9A) text[i + 1] = static_cast<char>(t - 0x21);
      ++i;
    } else if (c >= 'a' && c <= 'z') {
      text[i] = static_cast<char>(c - 'a' + 'A');
    }
  }
}

void upper_case(char* text) { upper_case(text, std::strlen(text)); }

void upper_case_ascii(char* text, std::size_t length) {
  for (std::size_t i = 0; i < length; ++i) {
    auto c = static_cast<unsigned char>(text[i]);
    if (is_lead_byte(c)) {
      ++i;
    } else if (c >= 'a' && c <= 'z') {
      text[i] = static_cast<char>(c - 'a' + 'A');
    }
  }
}

}  // namespace qx::sjis
