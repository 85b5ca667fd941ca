#include "text/host/iconv_converter.hpp"

#include <iconv.h>

#include <cerrno>
#include <stdexcept>

#include "text/sjis.hpp"
#include "text/utf8.hpp"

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
  iconv(cd, nullptr, nullptr, nullptr, nullptr);
  if (iconv(cd, &in_ptr, &in_left, &out_ptr, &out_left) == static_cast<std::size_t>(-1)) return 0;
  out.append(buffer, static_cast<std::size_t>(out_ptr - buffer));
  return in_len - in_left;
}

}  // namespace

IconvConverter::IconvConverter() {
  iconv_t a = iconv_open("UTF-8", "CP932");
  iconv_t b = iconv_open("CP932", "UTF-8");
  if (a == reinterpret_cast<iconv_t>(-1) || b == reinterpret_cast<iconv_t>(-1)) {
    if (a != reinterpret_cast<iconv_t>(-1)) iconv_close(a);
    if (b != reinterpret_cast<iconv_t>(-1)) iconv_close(b);
    throw std::runtime_error("iconv: CP932 is not available");
  }
  to_utf8_ = a;
  from_utf8_ = b;
}

IconvConverter::~IconvConverter() {
  iconv_close(as_iconv(to_utf8_));
  iconv_close(as_iconv(from_utf8_));
}

std::string IconvConverter::to_utf8(std::string_view sjis, std::string_view placeholder) {
  std::string out;
  out.reserve(sjis.size() * 2);
  std::size_t i = 0;
  while (i < sjis.size()) {
    auto c = static_cast<unsigned char>(sjis[i]);
    if (c < 0x80) {
      out.push_back(static_cast<char>(c));
      ++i;
      continue;
    }
    // A lead byte without a trail byte after it is one undecodable byte.
    const std::size_t width = sjis::char_width(sjis, i);
    if (convert_unit(as_iconv(to_utf8_), sjis.data() + i, width, out) == 0) {
      out.append(placeholder);
    }
    i += width;
  }
  return out;
}

bool IconvConverter::from_utf8(std::string_view utf8, std::string& out,
                               std::string_view replacement) {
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
    std::size_t width = utf8::sequence_length(c);
    if (width == 0 || i + width > utf8.size() || utf8::decode(utf8.substr(i, width)) < 0 ||
        convert_unit(as_iconv(from_utf8_), utf8.data() + i, width, out) == 0) {
      out.append(replacement);
      exact = false;
      i += width == 0 || i + width > utf8.size() ? 1 : width;
      continue;
    }
    i += width;
  }
  return exact;
}

}  // namespace qx::cp932
