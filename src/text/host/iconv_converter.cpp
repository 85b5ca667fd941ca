#include "text/host/iconv_converter.hpp"

#include <iconv.h>

#include <cerrno>
#include <stdexcept>

#include "text/sjis.hpp"
#include "text/utf8.hpp"

namespace qx::cp932 {
namespace {

// Decoding, as glibc's iconv decodes CP932 (the table is made from it when the program is
// built): kSingleByte, kPairRow, kPairs.
#include "text/host/cp932_table.inc"

iconv_t as_iconv(void* p) { return static_cast<iconv_t>(p); }

// Decodes one unit of one byte (0x80 and above) or two; false where iconv fails.
bool decode_unit(const unsigned char* u, std::size_t width, std::string& out) {
  const std::uint16_t first = kSingleByte[u[0] - 0x80];
  if (width == 1) {
    if (first == 0) return false;
    utf8::append(out, first);
    return true;
  }
  const unsigned char t = u[1];
  if (const std::uint8_t row = kPairRow[u[0] - 0x80]; row != 0xFF) {
    const std::uint16_t cp = kPairs[row][t];
    if (cp == 0) return false;
    utf8::append(out, cp);
    return true;
  }
  // A row left out of the table: iconv reads its pairs as two characters of one byte each.
  const std::uint16_t second = t < 0x80 ? t : kSingleByte[t - 0x80];
  if (first == 0 || (t >= 0x80 && second == 0)) return false;
  utf8::append(out, first);
  utf8::append(out, second);
  return true;
}

// Converts one unit; returns the number of input bytes consumed, 0 on failure.
std::size_t convert_unit(iconv_t cd, const char* in, std::size_t in_len, std::string& out) {
  char buffer[16];
  char* in_ptr = const_cast<char*>(in);
  std::size_t in_left = in_len;
  char* out_ptr = buffer;
  std::size_t out_left = sizeof buffer;
  // Puts the descriptor back in its initial state, so that a failed unit cannot affect the next.
  iconv(cd, nullptr, nullptr, nullptr, nullptr);
  if (iconv(cd, &in_ptr, &in_left, &out_ptr, &out_left) == static_cast<std::size_t>(-1)) return 0;
  out.append(buffer, static_cast<std::size_t>(out_ptr - buffer));
  return in_len - in_left;
}

}  // namespace

IconvConverter::~IconvConverter() {
  if (from_utf8_ != nullptr) iconv_close(as_iconv(from_utf8_));
}

void IconvConverter::open_encoder() {
  iconv_t cd = iconv_open("CP932", "UTF-8");
  if (cd == reinterpret_cast<iconv_t>(-1)) throw std::runtime_error("iconv: CP932 is not available");
  from_utf8_ = cd;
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
    if (!decode_unit(reinterpret_cast<const unsigned char*>(sjis.data() + i), width, out)) {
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
    if (from_utf8_ == nullptr) open_encoder();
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
