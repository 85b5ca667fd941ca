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
