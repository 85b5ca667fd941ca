#include "text/archive_names.hpp"

#include <gtest/gtest.h>

#include <string>

#include "text/host/iconv_converter.hpp"

namespace qx {
namespace {

using archive_names::Charset;

TEST(ArchiveNames, EachSystemsNamesAreReadInItsOwnCharset) {
  cp932::IconvConverter conv;
  const struct {
    std::string field;
    unsigned char os;
    Charset charset;
    std::string utf8;
  } cases[] = {
      {"\x95\x5C\x8E\xA6.TXT", 'M', Charset::shift_jis, "表示.TXT"},
      {"\x95\x5C\x8E\xA6.TXT", 0, Charset::shift_jis, "表示.TXT"},  // level 0: no OS byte
      {"\x95\x5C\x8E\xA6.TXT", 'H', Charset::shift_jis, "表示.TXT"},
      {"\x95\x5C\x8E\xA6.TXT", 'J', Charset::shift_jis, "表示.TXT"},  // a byte not listed
      {"メモ.txt", 'w', Charset::utf8, "メモ.txt"},  // UTF-8 text where Shift-JIS is usual
      {"catal\xE0", 'A', Charset::latin1, "català"},
      {"Fran\xE7" "ais", 'a', Charset::latin1, "Français"},
      {"t\xFCrk\xE7" "e", 'A', Charset::latin1, "türkçe"},
      {"t\xC3\xBCrk\xC3\xA7" "e", 'U', Charset::utf8, "türkçe"},  // any valid UTF-8
      {"\x83\x81\x83\x82", 'U', Charset::shift_jis, "メモ"},       // not UTF-8
      {"\x83\x81\x83\x82", 'm', Charset::shift_jis, "メモ"},  // a Japanese Mac archiver
      {"caf\x8E", 'm', Charset::mac_roman, "café"},            // 0x8E ends no Shift-JIS pair
      {"\xA5 Notes \xDB", 'm', Charset::shift_jis, "･ Notes ﾛ"},  // half-width katakana
      {"\x80" "bout", 'm', Charset::mac_roman, "Äbout"},         // 0x80 is no Shift-JIS byte
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.field) + " " + static_cast<char>(c.os));
    const Charset charset = archive_names::charset_of(c.field, c.os, conv);
    EXPECT_EQ(charset, c.charset);
    EXPECT_EQ(archive_names::to_utf8(c.field, charset, conv, "_"), c.utf8);
  }
}

TEST(ArchiveNames, Utf16NamesDecodeWithTheirPairsAndSeparators) {
  cp932::IconvConverter conv;
  const struct {
    std::string field;
    std::string utf8;
  } cases[] = {
      {std::string("\xE4\x00\xF6\x00.\x00t\x00", 8), "äö.t"},
      {std::string("\xDC\x00\xFF\xFF" "a\x00", 6), "Ü/a"},      // U+FFFF parts a directory
      {std::string("\x3D\xD8\x00\xDE", 4), "\xF0\x9F\x98\x80"},  // a surrogate pair
      {std::string("\x3D\xD8" "a\x00", 4), "_a"},                // a lone surrogate
      {std::string("a\x00" "b", 3), "a_"},                       // an odd last byte
  };
  for (const auto& c : cases) {
    EXPECT_EQ(archive_names::to_utf8(c.field, Charset::utf16le, conv, "_"), c.utf8)
        << testing::PrintToString(c.field);
  }
}

TEST(ArchiveNames, InShiftJisWhatItCannotHoldIsAQuestionMark) {
  cp932::IconvConverter conv;
  EXPECT_EQ(archive_names::to_shift_jis("\x95\x5C\x81", Charset::shift_jis, conv),
            "\x95\x5C\x81");  // as stored
  EXPECT_EQ(archive_names::to_shift_jis("Fran\xE7" "ais", Charset::latin1, conv),
            "Fran\x81\x48" "ais");
  EXPECT_EQ(archive_names::to_shift_jis("メモ\xE3\x83", Charset::utf8, conv),
            "\x83\x81\x83\x82");  // an incomplete last character is dropped
  EXPECT_EQ(archive_names::to_shift_jis(std::string("\x42\x30\x21", 3), Charset::utf16le, conv),
            "\x82\xA0");  // あ, the odd byte dropped
}

}  // namespace
}  // namespace qx
