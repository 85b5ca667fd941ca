#include "text/sjis.hpp"
#include "text/utf8.hpp"

#include <gtest/gtest.h>

#include <string>

#include "text/host/iconv_converter.hpp"

namespace qx {
namespace {

TEST(SjisCut, DropsALeadByteWhoseTrailIsCutOff) {
  struct Case {
    std::string text;
    std::size_t max;
    std::size_t expected;
  };
  const Case cases[] = {
      {"ABC", 2, 2},       {"A\x88\xA4", 2, 1},  // A and a lead byte: the lead byte goes
      {"A\x88\xA4", 3, 3}, {"\xB1\xB2", 1, 1},   // half-width katakana are single bytes
      {"\x81", 5, 0},                            // a lead byte at the end without its trail byte
      {"", 3, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(sjis::cut_length(c.text, c.max), c.expected) << c.text << " " << c.max;
  }
}

TEST(SjisUpperCase, ChangesAsciiAndFullWidthLettersOnly) {
  std::string text = "ab\x82\x81z\x88\x61\xB1";  // a b, full-width a, z, a kanji with trail 'a'
  sjis::upper_case(text.data(), text.size());
  EXPECT_EQ(text, "AB\x82\x60Z\x88\x61\xB1");
}

TEST(SjisCharWidth, PairsALeadByteOnlyWithATrailByte) {
  struct Case {
    std::string text;
    std::size_t at;
    std::size_t expected;
  };
  const Case cases[] = {
      {"\x88\xA4", 0, 2}, {"\x81\x40", 0, 2}, {"\xFC\xFC", 0, 2},  // trail bytes' two ends
      {"\x88\x61", 0, 2},                                          // an ASCII letter as trail
      {"\x81.", 0, 1},     {"\x81\x3F", 0, 1}, {"\x81\x7F", 0, 1},  // below 0x40 and DEL
      {"\xE0\xFD", 0, 1}, {"\xE0\xFF", 0, 1},                      // above 0xFC
      {"A\x81", 1, 1},                                              // a lead byte at the end
      {"\xB1\x40", 0, 1}, {"A\x40", 0, 1},                          // no lead byte
  };
  for (const Case& c : cases) {
    EXPECT_EQ(sjis::char_width(c.text, c.at), c.expected) << testing::PrintToString(c.text);
  }
}

TEST(Cp932, ReplacesALoneLeadByteAndReadsTheNextByteOnItsOwn) {
  cp932::IconvConverter conv;
  struct Case {
    std::string sjis;
    std::string utf8;
  };
  const Case cases[] = {
      {"AB\x81.TXT", "AB?.TXT"},                  // the extension is kept
      {"\xA4\xB3\xA4\xEA.file", "､ｳ､?.file"},  // EUC-JP: the last byte pairs with nothing
      {"\x81\x7F\x81\x40", "?\x7F\u3000"},     // DEL after a lead byte, then a pair
      {"\xE0\xFDX", "??X"},                      // 0xFD is no trail byte and no character
      {"\x93\xFA\x96\x7B", "日本"},             // pairs stay pairs
      {"end\x88", "end?"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(conv.to_utf8(c.sjis, "?"), c.utf8) << testing::PrintToString(c.sjis);
  }
}

TEST(Cp932, RoundTripsAndMarksWhatItCannotHold) {
  cp932::IconvConverter conv;
  EXPECT_EQ(conv.to_utf8("\x83\x65\x83\x58\x83\x67", "?"), "テスト");
  std::string back;
  EXPECT_TRUE(conv.from_utf8("テスト", back, "_"));
  EXPECT_EQ(back, "\x83\x65\x83\x58\x83\x67");
  EXPECT_FALSE(
      conv.from_utf8("a\xF0\x9F\x98\x80"
                     "b",
                     back, "_"));  // an emoji
  EXPECT_EQ(back, "a_b");
  EXPECT_EQ(conv.to_utf8("A\x85\x40", "?"), "A?");  // an unassigned pair
}

TEST(Cp932, TellsUtf8TextFromShiftJis) {
  EXPECT_TRUE(utf8::looks_like_text("説明"));
  EXPECT_FALSE(utf8::looks_like_text("plain ascii"));
  EXPECT_FALSE(utf8::looks_like_text("\x90\xE0\x96\xBE"));  // Shift-JIS
  EXPECT_TRUE(utf8::looks_like_text("説\xE6\x98"));         // cut last character
}

}  // namespace
}  // namespace qx
