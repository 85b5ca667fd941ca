#include "text/japanese_bytes.hpp"

#include <gtest/gtest.h>
#include <iconv.h>

#include <optional>
#include <string>

#include "text/host/iconv_converter.hpp"

namespace qx::encodings {
namespace {

TEST(JapaneseBytes, DecideWhatOnlyOneEncodingReads) {
  using E = Encoding;
  const struct {
    const char* what;
    std::string bytes;
    std::optional<Encoding> decided;
  } cases[] = {
      {"ASCII", "plain text\r\n", E::shift_jis},
      {"an escape sequence", "\x1B$B$3$s$K$A$O\x1B(B", std::nullopt},
      {"Shift-JIS hiragana (lead 0x82: no EUC-JP)", "\x82\xB1\x82\xF1\x82\xC9\x82\xBF\x82\xCD",
       E::shift_jis},
      {"Latin-1", "caf\xE9 cr\xE8me", E::shift_jis},
      {"EUC-JP hiragana", "\xA4\xB3\xA4\xF3\xA4\xCB\xA4\xC1\xA4\xCF", E::euc_jp},
      {"EUC-JP katakana, short", "\xA5\xC6\xA5\xB9\xA5\xC8", E::euc_jp},
      {"an EUC-JP trail byte Shift-JIS has not (0xFD)", "\xB0\xFD\xB0\xA1", E::euc_jp},
      {"EUC-JP half-width katakana", "\x8E\xB1\x8E\xB2\xA4\xA2\xA4\xA4", E::euc_jp},
      {"Shift-JIS half-width katakana", "\xCC\xA7\xB2\xD9 \xB4\xD7\xB0", std::nullopt},
      {"EUC-JP kanji that Shift-JIS reads too", "\xC2\xE7\xBA\xE5\xC9\xDC", std::nullopt},
      {"EUC-JP kanji that Shift-JIS does not read", "\xC6\xFC\xCB\xDC", E::euc_jp},
      {"a last character cut short", "\xA4\xB3\xA4\xF3\xA4", E::euc_jp},
      {"EUC-JP kana beside a NUL: data", std::string("\xA4\xB3\xA4\xF3\0\xA4\xCB", 7), E::shift_jis},
  };
  for (const auto& c : cases) EXPECT_EQ(decided_by_bytes(c.bytes), c.decided) << c.what;
}

// Every character of JIS X 0208 (with NEC's row 13), every half-width katakana: the characters
// glibc's EUC-JP-MS and CP932 tables give (NEC's duplicates of row 2 keep their own codes).
TEST(JapaneseBytes, EucJpBecomesShiftJisAsIconvConvertsIt) {
  cp932::IconvConverter conv;
  std::string euc;
  for (unsigned row = 0xA1; row <= 0xFE; ++row) {
    for (unsigned cell = 0xA1; cell <= 0xFE; ++cell) {
      euc.push_back(static_cast<char>(row));
      euc.push_back(static_cast<char>(cell));
    }
  }
  for (unsigned k = 0xA1; k <= 0xDF; ++k) euc += std::string{'\x8E', static_cast<char>(k)};
  std::size_t replaced = 1;
  const std::string sjis = euc_to_sjis(euc, "?", replaced);
  EXPECT_EQ(replaced, 0u);
  // Pair by pair against iconv where its tables hold the character.
  iconv_t cd = iconv_open("UTF-8", "EUC-JP-MS");
  ASSERT_NE(cd, reinterpret_cast<iconv_t>(-1));
  std::size_t compared = 0;
  std::size_t at = 0;
  for (std::size_t i = 0; i < euc.size(); i += 2) {
    char in[2] = {euc[i], euc[i + 1]};
    char out[8];
    char* in_ptr = in;
    char* out_ptr = out;
    std::size_t in_left = 2;
    std::size_t out_left = sizeof out;
    const std::size_t width = euc[i] == '\x8E' ? 1 : 2;
    // The rows of the user's own characters (0xF5-0xFE) have no characters to compare.
    const bool user_row = static_cast<unsigned char>(euc[i]) >= 0xF5;
    if (!user_row &&
        iconv(cd, &in_ptr, &in_left, &out_ptr, &out_left) != static_cast<std::size_t>(-1)) {
      EXPECT_EQ(std::string(out, out_ptr), conv.to_utf8(sjis.substr(at, width), "?"))
          << std::hex << i;
      ++compared;
    }
    at += width;
  }
  iconv_close(cd);
  EXPECT_GT(compared, 7000u);
}

TEST(JapaneseBytes, WhatShiftJisCannotHoldIsReplaced) {
  std::size_t replaced = 0;
  // A JIS X 0212 character, a lone byte of no EUC-JP, then a cut last character.
  EXPECT_EQ(euc_to_sjis("a\x8F\xB0\xA1" "b\xA4x\xA4\xA2\xA4", "?", replaced), "a?b?x\x82\xA0");
  EXPECT_EQ(replaced, 2u);
}

}  // namespace
}  // namespace qx::encodings
