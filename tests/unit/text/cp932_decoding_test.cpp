// The converter decodes by a table made from glibc's iconv when the program is built: for every
// byte from 0x80 on and every pair that begins with one, it must give what iconv gives, as one
// unit (the converter's own reading of a unit: one byte, or a lead byte with a trail byte).
#include <gtest/gtest.h>
#include <iconv.h>

#include <string>

#include "text/host/iconv_converter.hpp"
#include "text/sjis.hpp"

namespace qx {
namespace {

// iconv's text for `unit`, or `placeholder` when iconv fails on it.
std::string by_iconv(iconv_t cd, const std::string& unit, const std::string& placeholder) {
  char buffer[16];
  char* in = const_cast<char*>(unit.data());
  std::size_t in_left = unit.size();
  char* out = buffer;
  std::size_t out_left = sizeof buffer;
  iconv(cd, nullptr, nullptr, nullptr, nullptr);
  if (iconv(cd, &in, &in_left, &out, &out_left) == static_cast<std::size_t>(-1)) return placeholder;
  return std::string(buffer, static_cast<std::size_t>(out - buffer));
}

TEST(Cp932Decoding, EveryByteAndPairDecodesAsIconvDecodesIt) {
  iconv_t cd = iconv_open("UTF-8", "CP932");
  ASSERT_NE(cd, reinterpret_cast<iconv_t>(-1));
  cp932::IconvConverter conv;
  int differ = 0;
  for (int c = 0x80; c < 0x100 && differ < 5; ++c) {
    const std::string one(1, static_cast<char>(c));
    if (conv.to_utf8(one, "<?>") != by_iconv(cd, one, "<?>")) {
      ADD_FAILURE() << std::hex << c;
      ++differ;
    }
    for (int t = 0; t < 0x100 && differ < 5; ++t) {
      const std::string pair = {static_cast<char>(c), static_cast<char>(t)};
      // The converter takes a pair as one unit where the byte leads one and the next can be its
      // trail byte; otherwise byte by byte (a lead byte alone is undecodable).
      std::string expected;
      if (sjis::char_width(pair, 0) == 2) {
        expected = by_iconv(cd, pair, "<?>");
      } else {
        expected = by_iconv(cd, one, "<?>");
        const std::string next(1, static_cast<char>(t));
        expected += t < 0x80 ? next : by_iconv(cd, next, "<?>");
      }
      if (conv.to_utf8(pair, "<?>") != expected) {
        ADD_FAILURE() << std::hex << c << " " << t;
        ++differ;
      }
    }
  }
  iconv_close(cd);
}

}  // namespace
}  // namespace qx
