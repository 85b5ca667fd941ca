/*
 * Runs extract_header on files in a temporary directory and compares what it leaves in
 * header_cache, with and without extension rules. A test adds its rules first, then header_of
 * writes a file, appends it to the pane and returns the cache slot of the same index. Failures are
 * provoked by an absent file, a FIFO and DOS services that break off a read.
 */
#include "headers/extract.hpp"

#include <sys/stat.h>

#include <string>

#include "core/messages.hpp"
#include "header_fixture.hpp"
#include "support/faulty_dos.hpp"

namespace qx::test {
namespace {

const std::string kDownload = "\x83\x5F\x83\x45\x83\x93";  // ダウン

TEST_F(HeaderTest, FilesWithoutARuleGiveTheirFilteredText) {
  const std::pair<std::string, std::string> cases[] = {
      {"==== Title ====\r\n  Body text", "Title Body text"},
      {"A\r\nNext", "Next"},
      {"", " "},
      {kDownload + "\r\nSecond", "Second"},
      {"\xE8\xA6\x8B\xE5\x87\xBA\xE3\x81\x97", "\x8C\xA9\x8F\x6F\x82\xB5"},  // UTF-8 見出し
      {std::string(1024, '\n') + "Late", " "},  // only the first 1024 bytes are read
  };
  // A new name for each case, as header_of appends an entry and never replaces one.
  int n = 0;
  for (const auto& [bytes, header] : cases) {
    EXPECT_EQ(header_of("F" + std::to_string(n++) + ".TXT", bytes), header) << bytes;
  }
}

TEST_F(HeaderTest, RulesGiveLabelsRawLinesOrFilteredText) {
  add_rule(".DAT", 0, 0, "DATA");
  add_rule(".PDF", 1, 0, "PDF:");
  add_rule(".BAT", 2, 0, "BAT:");
  // The skip drops bytes 01 to 04 of D.MAG, so the raw line starts at MAKI02; its two trailing
  // blanks stay.
  add_rule(".MAG", 1, 4, "MAG:");
  // Mode 7 puts no label in the header: after the skip of 2 the filtered text stands alone.
  add_rule(".SKP", 7, 2, "unused");
  add_rule(".LOW", 0, 0, "lower");
  add_rule(".DAT", 0, 0, "SECOND");  // the first rule for an extension counts
  const struct {
    const char* name;
    std::string bytes;
    std::string header;
  } cases[] = {
      {"A.DAT", "anything at all", "DATA "},
      {"B.PDF", "%PDF-1.4\t==\r\nrest", "PDF:%PDF-1.4 =="},
      {"C.BAT", "@echo  off\r\n", "BAT:echo off "},
      {"D.MAG", "\x01\x02\x03\x04MAKI02  \x1A", "MAG:MAKI02  "},
      {"E.SKP", "XX" + kDownload + "\r\nNext", kDownload + " Next"},  // no search after a skip
      {"F.SKP", "X", " "},                                            // skip past the end
      {"G.low", "text", "text"},  // extensions compare byte for byte
  };
  for (const auto& c : cases) EXPECT_EQ(header_of(c.name, c.bytes), c.header) << c.name;
}

TEST_F(HeaderTest, ModeNinetyNineEndsTheRules) {
  add_rule(".TXT", 99, 0, "");
  add_rule(".DOC", 0, 0, "DOC");
  EXPECT_EQ(header_of("A.DOC", "the text"), "the text");
}

// The limit is 67 bytes. Mode 0 keeps one for its closing blank, so the two-byte character after
// 65 L's no longer fits; in mode 2 it fits exactly and leaves no room for text.
TEST_F(HeaderTest, LongLabelsAreCutToFitTheHeader) {
  const std::string label = std::string(65, 'L') + "\x88\xA0" + std::string(100, 'M');
  add_rule(".DAT", 0, 0, label);
  add_rule(".BAT", 2, 0, label);
  // One byte is left after 66 R's, too few for the character, and the x behind it is not taken in
  // its place.
  add_rule(".RAW", 1, 0, std::string(66, 'R'));
  EXPECT_EQ(header_of("A.DAT", "x"), std::string(65, 'L') + " ");
  EXPECT_EQ(header_of("B.BAT", "text"), std::string(65, 'L') + "\x88\xA0");
  EXPECT_EQ(header_of("C.RAW", "\x88\xA0x"), std::string(66, 'R'));  // 「 would pass 67 bytes
}

TEST_F(HeaderTest, AFileThatCannotBeOpenedIsAnError) {
  add_rule(".DAT", 0, 0, "DATA");
  // With nullopt the entry is listed but no file is written.
  int missing = add_file("NONE.TXT", std::nullopt);
  extract_header(qx(), missing);
  EXPECT_EQ(std::string(qx().header_cache[0].data()), msg::kHeaderError);
  EXPECT_EQ(message_row(), "\xCC\xA7\xB2\xD9:A:\\NONE.TXT \xB5\xB0\xCC\xDF\xDD\xB4\xD7\xB0");
  // Opened before the rule is looked up: a rule of mode 0 does not help, nor does it hang on
  // a FIFO.
  ASSERT_EQ(mkfifo(host("PIPE.DAT").c_str(), 0600), 0);
  int fifo = add_file("PIPE.DAT", std::nullopt);
  extract_header(qx(), fifo);
  EXPECT_EQ(std::string(qx().header_cache[1].data()), msg::kHeaderError);
}

TEST_F(HeaderTest, AFailedReadCountsOnlyWhatWasRead) {
  for (std::size_t first : {std::size_t{0}, std::size_t{5}}) {
    // Reads deliver `first` bytes, then fail, claiming a count they never read.
    FaultyDos faulty(environment());
    // Set before the extraction: 0 gives the lone blank of an empty text, 5 gives "Hello".
    // Believing the claimed count would bring bytes into the header that were never read.
    faulty.readable_bytes = first;
    faulty.bad_read_status = dos::kGeneralFailure;
    faulty.bad_read_claims_count = true;
    // The new Qx starts with an empty pane, so the file is entry 0 in both rounds.
    reset_qx(faulty);
    int index = add_file("PART.TXT", "Hello world");
    extract_header(qx(), index);
    EXPECT_EQ(std::string(qx().header_cache[0].data()), first == 0 ? " " : "Hello");
  }
}

TEST_F(HeaderTest, IndexOutsideThePaneChangesNothing) {
  add_file("A.TXT", "text");
  extract_header(qx(), 1);
  extract_header(qx(), -1);
  EXPECT_EQ(std::string(qx().header_cache[0].data()), "");
  EXPECT_EQ(std::string(qx().header_cache[1].data()), "");
}

}  // namespace
}  // namespace qx::test
