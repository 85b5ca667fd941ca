#include "headers/filter.hpp"

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "header_samples.hpp"
#include "text/sjis.hpp"

namespace qx {
namespace {

using test::filtered;
using test::raw_line;

struct Case {
  std::string bytes;
  std::string header;
};

// "ダウン" in Shift-JIS.
const std::string kDownload = "\x83\x5F\x83\x45\x83\x93";

TEST(FilterText, MakesTheHeaderOfTypicalTexts) {
  const Case cases[] = {
      {"==== Title ====\r\n  Body text", "Title Body text"},
      {"A\r\nNext", "Next"},  // a lone letter before a line end is left out
      {"x A\r\nB", "x B"},
      {"", " "},
      {"\x01\x02\r\n\t\x1a", " "},  // only control characters
      {"   leading   blanks", "leading blanks"},
      {"a!!!b...c", "a!b.c"},  // runs of one punctuation shrink to one
      {"a.,b", "a.,b"},
      {"#include <x>", "include <x>"},  // decorations vanish
      {"AB\x81\x9A\x81\x9A\x81\x9A"
       "CD",
       "AB CD"},                                           // ★★★ becomes one blank
      {"\x81\x75\x81\x75X\x81\x76", "\x81\x75X\x81\x76"},  // 「「X」 keeps one 「
      {"AB\x84\x9F\x84\xA0"
       "CD",
       "ABCD"},  // box drawing leaves no blank
      {"ab\x81\x40\x81\x40"
       "cd",
       "ab cd"},                                                 // full-width blanks
      {"\x8C\xA9\x8F\x6F\x82\xB5", "\x8C\xA9\x8F\x6F\x82\xB5"},  // 見出し
      {"\xB1\xB2\xB3\xB0\xB0\xA5", "\xB1\xB2\xB3\xB0\xA5"},      // ｱｲｳｰｰ･
      {"ab\x88\x20"
       "cd",
       "abcd"},  // a kanji lead byte with an invalid trail byte
      {"ab\xFD\x41"
       "cd",
       "abcd"},  // 0xFD takes the next byte with it
  };
  for (const Case& c : cases) EXPECT_EQ(filtered(c.bytes), c.header) << c.bytes;
}

TEST(FilterText, NeverReadsPastTheBytesRead) {
  const Case cases[] = {
      {"ab\x88", "ab"},  // lead bytes without their trail byte at the end
      {"ab\x81", "ab"},
      {"ab\x84", "ab"},
      {"x A", "x A"},  // nothing follows the lone letter: it is no line end
  };
  for (const Case& c : cases) EXPECT_EQ(filtered(c.bytes), c.header) << c.bytes;
}

TEST(FilterText, PassesOverAFirstLineHoldingDownload) {
  const Case cases[] = {
      {"Readme " + kDownload + "\x83\x8D\x81\x5B\x83\x68\r\nSecond line", "Second line"},
      {kDownload + "\x01Rest", "Rest"},
      // The line ends at byte 220 at the latest: 6 + 214 + 1 bytes are passed over.
      {kDownload + std::string(214, 'a') + "b" + "Rest", "Rest"},
      {std::string(159, 'x') + kDownload + "\nRest", "Rest"},  // the 160th attempt finds it
  };
  for (const Case& c : cases) EXPECT_EQ(filtered(c.bytes), c.header) << c.bytes;
}

TEST(FilterText, SearchGivesUpAfter160Attempts) {
  std::string header = filtered(std::string(160, 'x') + kDownload + "\nRest");
  EXPECT_EQ(header.substr(0, 3), "xxx");
}

TEST(FilterText, SearchRestartsAfterTheFailedByteNotAtTheNextOne) {
  // The first attempt matches 0x83, fails at the second 0x83 and the next attempt starts after
  // it, so the word that begins at that second byte is never seen.
  EXPECT_EQ(filtered("\x83" + kDownload + "\r\nNext"), "\x83\x83_\x83\x45\x83\x93 Next");
}

TEST(FilterText, SearchIsNotMadeOnceSkipMovedThePosition) {
  std::string bytes = "XX" + kDownload + "\r\nNext";
  Sample sample = test::sample_of(bytes, 2);
  HeaderBuffer header;
  filter_text(sample, header);
  EXPECT_EQ(header.text(), "\x83\x5F\x83\x45\x83\x93 Next");
}

TEST(FilterText, KeepsAtMost67BytesAndNeverHalfACharacter) {
  const Case cases[] = {
      {std::string(80, 'a'), std::string(67, 'a')},
      {std::string(66, 'a') + "\x82\xA0zz", std::string(66, 'a')},  // あ across the limit
      {std::string(65, 'a') + "\x82\xA0zz", std::string(65, 'a') + "\x82\xA0"},
      {std::string(66, 'a') + "\x81\x75zz", std::string(66, 'a')},  // 「 across the limit
  };
  for (const Case& c : cases) EXPECT_EQ(filtered(c.bytes), c.header) << c.bytes;
}

TEST(FilterText, FollowsALabel) {
  EXPECT_EQ(filtered("  text", "DOC:"), "DOC:text");
  EXPECT_EQ(filtered("text", std::string(67, 'L')), std::string(67, 'L'));
}

TEST(CopyRawLine, TakesTheFirstLineAsItStands) {
  const Case cases[] = {
      {"Hello\tWorld ==\r\nNext", "Hello World =="},
      {"ab\x88\xA0"
       "cd\n",
       "ab\x88\xA0"
       "cd"},
      {"\r\nNext", " "},
      {"", " "},
      {"ab\x88", "ab"},  // a lead byte without its trail byte
      {"ab\x88\x0A"
       "cd",
       "ab"},  // a lead byte before the line end
      {"ab\x7F", "ab\x7F"},
      {std::string(70, 'a'), std::string(67, 'a')},
      {std::string(66, 'a') + "\x88\xA0", std::string(66, 'a')},
  };
  for (const Case& c : cases) EXPECT_EQ(raw_line(c.bytes), c.header) << c.bytes;
}

TEST(HeaderBuffer, CutsALabelShiftJisSafely) {
  const std::string label = std::string(65, 'L') + "\x88\xA0" + std::string(170, 'M');
  HeaderBuffer header;
  header.append_label(label, kHeaderLimit - 1);
  EXPECT_EQ(header.text(), std::string(65, 'L'));
  HeaderBuffer wide;
  wide.append_label(label, kHeaderLimit);
  EXPECT_EQ(wide.text(), std::string(65, 'L') + "\x88\xA0");
  HeaderBuffer control;
  control.append_label("A\x1B[2J", kHeaderLimit);
  EXPECT_EQ(control.text(), "A_[2J");
}

// Whatever the bytes, the header is 1 to 67 bytes, holds no control byte and no lead byte
// without its trail byte.
void expect_well_formed(const std::string& header) {
  ASSERT_GE(header.size(), 1u);
  ASSERT_LE(header.size(), kHeaderLimit);
  for (char c : header) ASSERT_GE(static_cast<unsigned char>(c), 0x20);
  EXPECT_EQ(sjis::cut_length(header, header.size()), header.size());
}

TEST(FilterText, RandomBytesGiveAWellFormedHeader) {
  std::mt19937 random(12345);
  for (int round = 0; round < 3000; ++round) {
    std::string bytes(random() % 300, '\0');
    for (char& c : bytes) c = static_cast<char>(random() % 256);
    SCOPED_TRACE(round);
    expect_well_formed(filtered(bytes));
    expect_well_formed(raw_line(bytes));
  }
}

}  // namespace
}  // namespace qx
