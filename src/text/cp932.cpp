/*
 * Converts between CP932 and UTF-8 one character at a time and tells whether bytes look like UTF-8
 * text. Working by single characters means that one unconvertible character costs only itself: a
 * substitute takes its place and the rest goes on. A Converter's calls share its two iconv
 * descriptors, so they must not run at the same time in several threads.
 */
#include "text/cp932.hpp"

#include <iconv.h>

#include <cerrno>
#include <stdexcept>

#include "text/sjis.hpp"

namespace qx::cp932 {
namespace {

iconv_t as_iconv(void* p) { return static_cast<iconv_t>(p); }

// Converts one unit; returns the number of input bytes consumed, 0 on failure.
std::size_t convert_unit(iconv_t cd, const char* in, std::size_t in_len, std::string& out) {
  char buffer[16];
  char* in_ptr = const_cast<char*>(in);
  std::size_t in_left = in_len;
  char* out_ptr = buffer;
  std::size_t out_left = sizeof buffer;
  // Resets the conversion state, which a failed earlier unit may have left behind.
  iconv(cd, nullptr, nullptr, nullptr, nullptr);
  if (iconv(cd, &in_ptr, &in_left, &out_ptr, &out_left) == static_cast<std::size_t>(-1)) return 0;
  out.append(buffer, static_cast<std::size_t>(out_ptr - buffer));
  return in_len - in_left;
}

// Length of the UTF-8 sequence that begins with `c`, or 0 for a byte that cannot begin one.
std::size_t utf8_length(unsigned char c) {
  if (c < 0x80) return 1;
  // 0xC0 and 0xC1 are left out because they could only start overlong forms.
  if (c >= 0xC2 && c <= 0xDF) return 2;
  if (c >= 0xE0 && c <= 0xEF) return 3;
  if (c >= 0xF0 && c <= 0xF4) return 4;
  return 0;
}

// Expects `s` cut to a non-zero utf8_length, as s[0] is read without a check.
bool valid_utf8_sequence(std::string_view s) {
  for (std::size_t i = 1; i < s.size(); ++i) {
    if ((static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) return false;
  }
  auto c0 = static_cast<unsigned char>(s[0]);
  if (s.size() >= 2) {
    auto c1 = static_cast<unsigned char>(s[1]);
    if (c0 == 0xE0 && c1 < 0xA0) return false;   // overlong
    if (c0 == 0xED && c1 >= 0xA0) return false;  // surrogates
    if (c0 == 0xF0 && c1 < 0x90) return false;   // overlong
    if (c0 == 0xF4 && c1 >= 0x90) return false;  // above U+10FFFF
  }
  return true;
}

}  // namespace

Converter::Converter() {
  iconv_t a = iconv_open("UTF-8", "CP932");
  iconv_t b = iconv_open("CP932", "UTF-8");
  // Both directions must open, so a constructed object can convert either way.
  if (a == reinterpret_cast<iconv_t>(-1) || b == reinterpret_cast<iconv_t>(-1)) {
    throw std::runtime_error("iconv: CP932 is not available");
  }
  to_utf8_ = a;
  from_utf8_ = b;
}

Converter::~Converter() {
  iconv_close(as_iconv(to_utf8_));
  iconv_close(as_iconv(from_utf8_));
}

std::string Converter::to_utf8(std::string_view sjis, std::string_view placeholder) {
  std::string out;
  out.reserve(sjis.size() * 2);
  std::size_t i = 0;
  while (i < sjis.size()) {
    auto c = static_cast<unsigned char>(sjis[i]);
    // ASCII bytes bypass iconv, so 0x5C stays a backslash.
    if (c < 0x80) {
      out.push_back(static_cast<char>(c));
      ++i;
      continue;
    }
    // A lead byte at the very end is tried alone.
    std::size_t width = sjis::is_lead_byte(c) && i + 1 < sjis.size() ? 2 : 1;
    if (convert_unit(as_iconv(to_utf8_), sjis.data() + i, width, out) == 0) {
      out.append(placeholder);
    }
    i += width;
  }
  return out;
}

bool Converter::from_utf8(std::string_view utf8, std::string& out, std::string_view replacement) {
  out.clear();
  bool exact = true;
  std::size_t i = 0;
  while (i < utf8.size()) {
    auto c = static_cast<unsigned char>(utf8[i]);
    if (c < 0x80) {
      out.push_back(static_cast<char>(c));
      ++i;
      continue;
    }
    std::size_t width = utf8_length(c);
    if (width == 0 || i + width > utf8.size() || !valid_utf8_sequence(utf8.substr(i, width)) ||
        convert_unit(as_iconv(from_utf8_), utf8.data() + i, width, out) == 0) {
      out.append(replacement);
      exact = false;
      // An impossible or cut-off start is skipped one byte at a time: a final E3 81 gives two
      // replacements.
      i += width == 0 || i + width > utf8.size() ? 1 : width;
      continue;
    }
    i += width;
  }
  return exact;
}

bool looks_like_utf8_text(std::string_view bytes) {
  bool has_wide = false;
  std::size_t i = 0;
  while (i < bytes.size()) {
    std::size_t width = utf8_length(static_cast<unsigned char>(bytes[i]));
    if (width == 0) return false;
    if (i + width > bytes.size()) break;  // an incomplete last character does not count
    if (!valid_utf8_sequence(bytes.substr(i, width))) return false;
    // Two-byte sequences prove little: CP932 half-width katakana such as C3 B1 are valid UTF-8 as
    // well, so one of three or more bytes is required.
    if (width >= 3) has_wide = true;
    i += width;
  }
  return has_wide;
}

}  // namespace qx::cp932
