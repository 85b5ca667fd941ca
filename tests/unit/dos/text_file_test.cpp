// Text-mode reading and writing on top of the DOS file services.
#include "dos/text_file.hpp"

#include "dos_test_util.hpp"
#include "support/faulty_dos.hpp"

namespace qx::test {
namespace {

using dos::kOk;

// Reads a whole file through TextReader, one string for each piece read_line gives. `size` is the
// whole buffer with its closing NUL, so a small one forces long lines apart.
std::vector<std::string> lines_of(dos::Dos& d, const char* path, std::size_t size = 256) {
  dos::TextReader reader(d);
  std::vector<std::string> lines;
  // A failed open becomes a line that no test expects, so the comparison fails and shows why.
  if (reader.open(path) != kOk) return {"<open failed>"};
  std::vector<char> buf(size);
  while (reader.read_line(buf.data(), buf.size())) lines.emplace_back(buf.data());
  return lines;
}

using Lines = std::vector<std::string>;

TEST_F(DosTest, TextReadingEndsLinesAndTheFileAsDosDoes) {
  struct Case {
    std::string bytes;
    Lines lines;
  };
  const Case cases[] = {
      {"a\r\nb\nc", {"a\n", "b\n", "c"}},
      {"a\rb\r\n", {"a\rb\n"}},                                            // a lone CR stays
      {"one\n\x1Atwo\n", {"one\n"}},                                       // Ctrl-Z ends the file
      {"\x95\x5C\x8E\xA6\n", {"\x95\x5C\x8E\xA6\n"}},                      // Shift-JIS stays
      {"\xE8\xAA\xAC\xE6\x98\x8E\r\nx\n", {"\x90\xE0\x96\xBE\n", "x\n"}},  // UTF-8 converted
      {"\xE3\x81\x82\xF0\x9F\x98\x80\n", {"\x82\xA0\x81\x48\n"}},          // emoji: ？
      {"\xEF\xBB\xBFplain\r\n", {"plain\n"}},                              // BOM dropped
      {"\xEF\xBB\xBF\xE8\xAA\xAC\n", {"\x90\xE0\n"}},                      // BOM, UTF-8
      {"", {}},
  };
  for (const Case& c : cases) {
    dir.write("t.txt", c.bytes);
    EXPECT_EQ(lines_of(dos, "A:\\T.TXT"), c.lines) << c.bytes;
  }
}

TEST_F(DosTest, AFailedReadIsNoEndOfTheFile) {
  // Each line is 20 bytes, so the loop stops at 2000 lines, exactly 40000 bytes.
  std::string text;
  while (text.size() < 40000) text += "a line of the file\r\n";
  dir.write("big.txt", text);
  FaultyDos failing(environment());
  failing.fail_read = {3};  // after the probe of the text's kind and the first chunk
  dos::TextReader reader(failing);
  ASSERT_EQ(reader.open("A:\\BIG.TXT"), kOk);
  char line[256];
  int lines = 0;
  while (reader.read_line(line, sizeof line)) ++lines;
  // Lines came before the failure, so the reader got past open. read_line returns false both at
  // the end and on a failure; only failed() tells them apart.
  EXPECT_GT(lines, 0);
  EXPECT_TRUE(reader.failed());
  dos::TextReader whole(dos);  // a file read to its end has not failed
  ASSERT_EQ(whole.open("A:\\BIG.TXT"), kOk);
  while (whole.read_line(line, sizeof line)) {
  }
  EXPECT_FALSE(whole.failed());
}

TEST_F(DosTest, LongLinesComeInPieces) {
  dir.write("l.txt", "abcdefg\r\nhi\n");
  // Four bytes hold three characters and the NUL: abc, def, then g with its line end. CR LF has
  // become one \n by then, so it fits beside the g.
  EXPECT_EQ(lines_of(dos, "A:\\L.TXT", 4), (Lines{"abc", "def", "g\n", "hi\n"}));
}

TEST_F(DosTest, ChunkEdgesSplitNeitherCrLfNorCharacters) {
  std::string text;
  Lines want;
  // Each line is 10 bytes on disk, three of them one UTF-8 character that becomes two bytes of
  // Shift-JIS. A character or CR LF cut at an edge would spoil one of the 4000 lines.
  while (text.size() < 40000) {
    text += "\xE8\xAA\xAC line\r\n";
    want.push_back("\x90\xE0 line\n");
  }
  dir.write("big.txt", text);
  EXPECT_EQ(lines_of(dos, "A:\\BIG.TXT"), want);
}

TEST_F(DosTest, TextWritingEndsLinesWithCrLf) {
  dos::TextWriter writer(dos);
  ASSERT_EQ(writer.create("A:\\W.TXT", dos::kHidden), kOk);
  ASSERT_EQ(writer.write("one\ntwo\n"), kOk);
  ASSERT_EQ(writer.close(), kOk);
  EXPECT_EQ(dir.read("W.TXT"), "one\r\ntwo\r\n");
  std::uint8_t attr = 0;
  ASSERT_EQ(dos.get_attributes("A:\\W.TXT", attr), kOk);
  // The archive bit is there although create was given only kHidden.
  EXPECT_EQ(attr, dos::kHidden | dos::kArchive);
}

TEST_F(DosTest, AShortWriteIsDiskFull) {
  FaultyDos full(environment());
  // The 11 characters become 12 bytes once \n is written as CR LF, so 6 fit.
  full.disk_room = 6;  // half of the line
  dos::TextWriter writer(full);
  ASSERT_EQ(writer.create("A:\\F.TXT"), kOk);
  EXPECT_EQ(writer.write("0123456789\n"), dos::kDiskFull);
}

}  // namespace
}  // namespace qx::test
