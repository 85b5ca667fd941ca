/*
 * Reads and writes UTF-8 one character at a time. The lead byte alone gives a sequence's length,
 * and decoding then checks the bytes after it, so both whole-text checks step by the first and
 * reject on the second. They differ at the end of the text: one forgives a cut-off last character,
 * the other does not. No state is kept between calls.
 */
#include "text/utf8.hpp"

#include <array>

namespace qx::utf8 {

std::size_t sequence_length(unsigned char lead) {
  if (lead < 0x80) return 1;
  if (lead >= 0xC2 && lead <= 0xDF) return 2;
  if (lead >= 0xE0 && lead <= 0xEF) return 3;
  if (lead >= 0xF0 && lead <= 0xF4) return 4;
  return 0;
}

long decode(std::string_view s) {
  if (s.empty()) return -1;
  const std::size_t length = sequence_length(static_cast<unsigned char>(s[0]));
  if (length == 0 || length > s.size()) return -1;
  if (length == 1) return static_cast<unsigned char>(s[0]);
  long cp = static_cast<unsigned char>(s[0]) & (length == 2 ? 0x1F : length == 3 ? 0x0F : 0x07);
  for (std::size_t i = 1; i < length; ++i) {
    auto c = static_cast<unsigned char>(s[i]);
    if ((c & 0xC0) != 0x80) return -1;
    cp = cp << 6 | (c & 0x3F);
  }
  // Smallest code point each length may carry, indexed by length. E0 81 81 decodes to 0x41, below
  // 0x800, so this overlong form is refused.
  constexpr std::array<long, 5> kMinimum = {0, 0, 0x80, 0x800, 0x10000};
  if (cp < kMinimum[length] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return -1;
  return cp;
}

std::size_t incomplete_tail(std::string_view text) {
  const std::size_t n = text.size();
  // Three bytes back is enough, since a sequence has at most four. For a text ending in E3 81, the
  // lead is found at 2 and needs 3 bytes, so 2 is returned.
  for (std::size_t back = 1; back <= 3 && back <= n; ++back) {
    auto c = static_cast<unsigned char>(text[n - back]);
    if ((c & 0xC0) == 0x80) continue;  // a continuation byte: look further back
    return sequence_length(c) > back ? back : 0;
  }
  return 0;
}

bool looks_like_text(std::string_view bytes) {
  bool has_wide = false;
  std::size_t i = 0;
  while (i < bytes.size()) {
    const std::size_t length = sequence_length(static_cast<unsigned char>(bytes[i]));
    if (length == 0) return false;
    if (i + length > bytes.size()) break;  // an incomplete last character does not count
    if (decode(bytes.substr(i, length)) < 0) return false;
    // ASCII and two-byte characters alone leave this false, so such bytes are not reported as
    // text.
    if (length >= 3) has_wide = true;
    i += length;
  }
  return has_wide;
}

bool is_valid(std::string_view bytes) {
  std::size_t i = 0;
  while (i < bytes.size()) {
    const std::size_t length = sequence_length(static_cast<unsigned char>(bytes[i]));
    if (length == 0 || i + length > bytes.size() || decode(bytes.substr(i, length)) < 0) {
      return false;
    }
    i += length;
  }
  return true;
}

std::string_view without_bom(std::string_view text) {
  return text.starts_with(kByteOrderMark) ? text.substr(kByteOrderMark.size()) : text;
}

// U+3042 takes the three-byte branch and becomes E3 81 82.
void append(std::string& out, std::uint32_t cp) {
  if (cp < 0x80) {
    out.push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out.push_back(static_cast<char>(0xC0 | cp >> 6));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else if (cp < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | cp >> 12));
    out.push_back(static_cast<char>(0x80 | (cp >> 6 & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | cp >> 18));
    out.push_back(static_cast<char>(0x80 | (cp >> 12 & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp >> 6 & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

}  // namespace qx::utf8
