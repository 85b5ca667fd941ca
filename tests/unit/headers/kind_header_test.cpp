// Files whose first bytes are no text get a description of their kind from the platform's
// database (libmagic) as their header; text files and files with a rule keep theirs.
#include <gtest/gtest.h>

#include <string>

#include "header_fixture.hpp"
#include "text/host/magic_describer.hpp"

namespace qx::test {
namespace {

// The first bytes of a PNG image of 640 x 480: the signature and its IHDR chunk.
std::string png_header() {
  std::string png("\x89PNG\r\n\x1A\n", 8);
  png += std::string("\0\0\0\x0DIHDR", 8);
  png += std::string("\0\0\x02\x80\0\0\x01\xE0\x08\x02\0\0\0", 13);
  png += std::string("\0\0\0\0", 4);  // its CRC, which no reader of the header checks
  return png + std::string(200, '\0');
}

std::string elf_header() {
  std::string elf("\x7F" "ELF\x02\x01\x01\0", 8);
  elf += std::string(8, '\0');
  elf += std::string("\x03\0\x3E\0\x01\0\0\0", 8);  // a shared object for x86-64
  return elf + std::string(500, '\0');
}

class KindHeaderTest : public HeaderTest {
 protected:
  KindHeaderTest() { qx().kinds = &kinds; }
  kinds::MagicDescriber kinds;
};

TEST_F(KindHeaderTest, BinaryFilesAreDescribedTextFilesFiltered) {
  const struct {
    const char* name;
    std::string bytes;
    std::string header_begins;
  } cases[] = {
      {"IMAGE.PNG", png_header(), "PNG image data, 640 x 480"},
      {"PROG", elf_header(), "ELF 64-bit LSB"},
      {"DATA.GZ", std::string("\x1F\x8B\x08\x00\x00\x00\x00\x00\x02\x03", 10) + std::string(100, '\xA5'),
       "gzip compressed data"},
      {"README", "== Read me ==\r\nfirst", "Read me first"},
      {"SJIS.TXT", "\x95\x5C\x8E\xA6 text", "\x95\x5C\x8E\xA6 text"},
  };
  for (const auto& c : cases) {
    const std::string header = header_of(c.name, c.bytes);
    EXPECT_TRUE(header.starts_with(c.header_begins)) << c.name << ": " << header;
    EXPECT_LE(header.size(), 67u) << c.name;
  }
}

TEST_F(KindHeaderTest, TheDatabaseIsOpenedOnlyForTheFirstBinaryFile) {
  EXPECT_FALSE(kinds.opened());
  header_of("A.TXT", "plain text");
  header_of("B.TXT", "");
  EXPECT_FALSE(kinds.opened());
  header_of("C.PNG", png_header());
  EXPECT_TRUE(kinds.opened());
}

TEST_F(KindHeaderTest, ARuleKeepsItsHeaderAndBytesOfNoKnownKindAreData) {
  add_rule(".PNG", 0, 0, "IMAGE");
  EXPECT_EQ(header_of("RULED.PNG", png_header()), "IMAGE ");
  // Bytes the database knows nothing of are "data".
  EXPECT_EQ(header_of("U1.BIN", std::string("\x01\x02\x03\x04\x05\x06 unknown", 15)), "data");
  // Without a describer, the filtered bytes.
  qx().kinds = nullptr;
  EXPECT_EQ(header_of("U2.BIN", std::string("\x01\x02\x03\x04\x05\x06 unknown", 15)), "unknown ");
}

}  // namespace
}  // namespace qx::test
