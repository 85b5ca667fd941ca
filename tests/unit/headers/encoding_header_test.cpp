// Headers of texts in every Japanese encoding: UTF-8 first, then what the detector tells apart
// (EUC-JP, ISO-2022-JP, UTF-16 with its mark), Shift-JIS for everything else. Each text is made
// from one line of UTF-8 by iconv, so the expected header is that line in Shift-JIS.
#include <gtest/gtest.h>

#include <string>

#include "header_fixture.hpp"
#include "support/child_process.hpp"
#include "support/temp_dir.hpp"
#include "text/host/iconv_converter.hpp"
#include "text/host/japanese_detector.hpp"
#include "text/host/magic_describer.hpp"

namespace qx::test {
namespace {

// A news article's first lines, long enough for any detector to be sure.
constexpr const char* kText =
    "日本語の記事です。昔のニュースグループに投稿された文章で、漢字とかなが混ざっています。\n"
    "二行目の本文もあります。\n";

std::string encoded(const std::string& encoding, const std::string& utf8) {
  TempDir work;
  work.write("in.txt", utf8);
  const ChildResult r = run_child({"/usr/bin/iconv", "-f", "UTF-8", "-t", encoding,
                                   (work.path() / "in.txt").string()});
  EXPECT_EQ(r.exit_code, 0) << encoding;
  return r.out;
}

std::string sjis(const std::string& utf8) {
  std::string out;
  cp932::IconvConverter conv;
  EXPECT_TRUE(conv.from_utf8(utf8, out, "?"));
  return out;
}

class EncodingHeaderTest : public HeaderTest {
 protected:
  EncodingHeaderTest() {
    qx().kinds = &kinds;
    qx().encodings = &detector;
  }
  kinds::MagicDescriber kinds;
  encodings::JapaneseDetector detector;
};

TEST_F(EncodingHeaderTest, EveryJapaneseEncodingGivesTheSameHeader) {
  const std::string first_line = sjis("日本語の記事です。昔のニュースグループに投稿された");
  const struct {
    const char* file;
    std::string bytes;
  } cases[] = {
      {"UTF8.TXT", kText},
      {"SJIS.TXT", encoded("CP932", kText)},
      {"EUC.TXT", encoded("EUC-JP", kText)},
      {"JIS.TXT", encoded("ISO-2022-JP", kText)},
      {"U16LE.TXT", "\xFF\xFE" + encoded("UTF-16LE", kText)},
      {"U16BE.TXT", "\xFE\xFF" + encoded("UTF-16BE", kText)},
  };
  for (const auto& c : cases) {
    const std::string header = header_of(c.file, c.bytes);
    EXPECT_TRUE(header.starts_with(first_line)) << c.file << ": " << header;
    EXPECT_LE(header.size(), 67u) << c.file;
  }
  // Kanji alone, which Shift-JIS reads as well as EUC-JP does: the detector tells.
  const std::string kanji = "大阪府大阪市北区梅田三丁目大阪府大阪市北区梅田三丁目大阪府大阪市\n";
  EXPECT_EQ(header_of("KANJI.TXT", encoded("EUC-JP", kanji + kanji + kanji)).substr(0, 12),
            sjis("大阪府大阪市"));
}

TEST_F(EncodingHeaderTest, WhatTheDetectorIsNotAskedAboutOrDoesNotTakeStays) {
  // Plain ASCII, half-width katakana in Shift-JIS, and Latin-1 text are read as Shift-JIS.
  EXPECT_EQ(header_of("A.TXT", "plain text\n"), "plain text ");
  EXPECT_EQ(header_of("KANA.TXT", "\xB1\xB2\xB3\xB4 \xCA\xDD\xB6\xB8\n"),
            "\xB1\xB2\xB3\xB4 \xCA\xDD\xB6\xB8 ");
  // UTF-16 without its mark is no text the header reads: the database describes it.
  const std::string header = header_of("U16.TXT", encoded("UTF-16LE", kText));
  EXPECT_FALSE(header.starts_with(sjis("日本語"))) << header;
  // Without a detector an EUC-JP text is read as Shift-JIS, as the bytes are.
  qx().encodings = nullptr;
  const std::string euc = encoded("EUC-JP", "日本語です。これは本文です。\n");
  EXPECT_FALSE(header_of("EUC2.TXT", euc).starts_with(sjis("日本語")));
}

TEST_F(EncodingHeaderTest, ABinaryFileKeepsItsKindWhateverTheDetectorWouldSay) {
  // A compiled program's first bytes, which a detector reads as some single-byte text.
  std::string elf("\x7F" "ELF\x02\x01\x01\0", 8);
  elf += std::string(8, '\0');
  elf += std::string("\x03\0\x3E\0\x01\0\0\0", 8);
  for (int i = 0; i < 200; ++i) elf.push_back(static_cast<char>(0xA1 + i % 90));
  EXPECT_TRUE(header_of("PROG", elf).starts_with("ELF 64-bit LSB")) << header_of("PROG", elf);
  // Data that begins with a byte-order mark of UTF-16, which the detector calls UTF-16, is no
  // text either.
  std::string noise("\xFF\xFE", 2);
  for (int i = 0; i < 512; ++i) noise.push_back(static_cast<char>(i));
  EXPECT_EQ(header_of("NOISE.DAT", noise), "data");
}

TEST_F(EncodingHeaderTest, TheDetectorIsLoadedOnlyForAnUndecidedText) {
  header_of("A.TXT", "plain text\n");
  header_of("B.TXT", kText);
  header_of("C.TXT", encoded("CP932", "漢字") + std::string(100, '\0'));  // binary
  EXPECT_FALSE(detector.loaded());
  header_of("D.TXT", encoded("EUC-JP", kText));  // its kana tell
  EXPECT_FALSE(detector.loaded());
  header_of("E.TXT", encoded("ISO-2022-JP", kText));
  EXPECT_TRUE(detector.loaded());
}

}  // namespace
}  // namespace qx::test
