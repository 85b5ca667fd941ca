#include "headers/member_list.hpp"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "lzh_writer.hpp"

namespace qx {
namespace {

using test::lzh_archive;
using test::lzh_member;
using test::LzhMember;

MemberList list_of(const std::string& archive) {
  return read_member_list([&archive](std::uint64_t offset, lzh::HeaderBytes& bytes) {
    bytes.fill(0);
    if (offset >= archive.size()) return std::size_t{0};
    std::size_t n = std::min(bytes.size(), archive.size() - static_cast<std::size_t>(offset));
    std::memcpy(bytes.data(), archive.data() + offset, n);
    return n;
  });
}

std::vector<std::string> table_of(const MemberList& list) {
  std::vector<std::string> rows;
  for (int i = 0; i < list.count; ++i) {
    const Member& m = list.members[static_cast<std::size_t>(i)];
    rows.push_back(std::string(m.base) + "|" + m.ext);
  }
  return rows;
}

TEST(MemberList, ReadsHeadersOfEveryLevel) {
  for (int level : {0, 1, 2}) {
    SCOPED_TRACE(level);
    MemberList list = list_of(lzh_archive(LzhMember{"README.DOC", "Read me first", level},
                                          LzhMember{"prog.exe", std::string(300, 'x'), level}));
    EXPECT_EQ(list.names(), "README.DOC prog.exe ");
    EXPECT_EQ(table_of(list), (std::vector<std::string>{"README|DOC", "PROG|EXE"}));
  }
}

TEST(MemberList, ReadsMixedLevelsAndArchivesAfterA128BytePrefix) {
  std::string archive = lzh_archive(LzhMember{"A.TXT", "a", 0}, LzhMember{"B.TXT", "bb", 1},
                                    LzhMember{"C.TXT", "ccccccccc", 2});
  EXPECT_EQ(list_of(archive).names(), "A.TXT B.TXT C.TXT ");
  EXPECT_EQ(list_of(std::string(128, 'P') + archive).names(), "A.TXT B.TXT C.TXT ");
  EXPECT_EQ(list_of(std::string(127, 'P') + archive).count, 0);
}

TEST(MemberList, SplitsAndUpperCasesNames) {
  const std::pair<std::string, std::string> cases[] = {
      {"readme.doc", "README|DOC"},
      {"NOEXT", "NOEXT|"},
      {"A.B.C", "A|B.C"},                                // split at the first dot
      {"longbasename.text", "LONGBASE|TEX"},             // cut to 8 and 3 bytes
      {"\x82\x81\x82\x82.txt", "\x82\x60\x82\x61|TXT"},  // full-width ａｂ become ＡＢ
      {"abcdefg\x88\xA0.doc", "ABCDEFG|DOC"},            // a kanji across the 8th byte is dropped
      {".hidden", "|HID"},
  };
  for (const auto& [name, row] : cases) {
    MemberList list = list_of(lzh_archive(LzhMember{name, std::string(20, 'x'), 0}));
    ASSERT_EQ(list.count, 1) << name;
    EXPECT_EQ(table_of(list)[0], row) << name;
  }
}

TEST(MemberList, CutsNamesToTheBytesRead) {
  // 17 bytes of a level-0/1 name and 12 of a level-2 name are read.
  MemberList l0 = list_of(lzh_archive(LzhMember{"ABCDEFGHIJKLMNOPQRSTU.TXT", "x", 0}));
  EXPECT_EQ(l0.names(), "ABCDEFGHIJKLMNOPQ ");
  MemberList l2 = list_of(lzh_archive(LzhMember{"ABCDEFGHIJKLMNOPQ.TXT", "x", 2}));
  EXPECT_EQ(l2.names(), "ABCDEFGHIJKL ");
  MemberList kanji = list_of(lzh_archive(LzhMember{"ABCDEFGHIJK\x88\xA0.TXT", "x", 2}));
  EXPECT_EQ(kanji.names(), "ABCDEFGHIJK ");  // the lead byte at the 12th byte is dropped
}

TEST(MemberList, ShowsControlBytesOfNamesAsUnderscores) {
  MemberList list = list_of(lzh_archive(LzhMember{"A\x1B[2J\r\n.TXT", "xxxxx", 0}));
  EXPECT_EQ(list.names(), "A_[2J__.TXT ");
}

TEST(MemberList, LastMemberShorterThan39BytesWithItsDataIsNotListed) {
  // Each header is read as 39 bytes; a short read ends the list.
  const std::string first = lzh_member({"A.TXT", std::string(40, 'a'), 0});
  EXPECT_EQ(list_of(first + lzh_archive(LzhMember{"B.TXT", "bbbbbbbbb", 0})).names(),
            "A.TXT B.TXT ");
  EXPECT_EQ(list_of(first + lzh_archive(LzhMember{"B.TXT", "bbbbbbb", 0})).names(), "A.TXT ");
}

TEST(MemberList, StopsAfter100Members) {
  std::string archive;
  for (int i = 0; i < 150; ++i)
    archive += lzh_member({"F" + std::to_string(i) + ".DAT", "d", i % 3});
  MemberList list = list_of(archive + '\0');
  EXPECT_EQ(list.count, 100);
  EXPECT_EQ(std::string(list.members[99].base), "F99");
  EXPECT_LE(list.text_length, kMemberListText);
  EXPECT_EQ(list.names().substr(0, 9), "F0.DAT F1");
}

TEST(MemberList, EndsAtMalformedHeaders) {
  const std::string one = lzh_member({"ONE.TXT", "1", 0});
  std::string level2_no_name = lzh_member({"TWO.TXT", "2", 2});
  level2_no_name[26] = '\x02';  // the first extended header is no file name header
  std::string level2_short_ext = lzh_member({"TWO.TXT", "2", 2});
  level2_short_ext[24] = '\x02';  // smaller than its type byte and size field
  level2_short_ext[25] = '\0';
  std::string level2_no_size = lzh_member({"TWO.TXT", "", 2});
  level2_no_size[0] = level2_no_size[1] = '\0';  // a header that leads back to itself
  std::string huge_packed = lzh_member({"TWO.TXT", "2", 0});
  for (int i = 7; i < 11; ++i) huge_packed[static_cast<std::size_t>(i)] = '\xFF';
  const std::pair<std::string, std::string> cases[] = {
      {"", ""},
      {"short", ""},
      {std::string(200, '\0'), ""},
      {one.substr(0, 38), ""},  // a header shorter than 39 bytes
      {one + lzh_member({"TWO.TXT", "2", 0}).substr(0, 30), "ONE.TXT "},
      {one + lzh_member({"TWO.TXT", "2", 0, "-pm0-"}), "ONE.TXT "},
      {one + level2_no_name, "ONE.TXT "},
      {one + level2_short_ext, "ONE.TXT "},
      {one + level2_no_size + one, "ONE.TXT TWO.TXT "},
      {huge_packed + one, "TWO.TXT "},
  };
  for (const auto& [archive, names] : cases) {
    EXPECT_EQ(list_of(archive).names(), names) << archive.size();
  }
}

TEST(MemberList, RandomHeadersStayInBounds) {
  std::mt19937 random(2024);
  for (int round = 0; round < 2000; ++round) {
    std::string archive = lzh_archive(LzhMember{"A.TXT", "abc", round % 3});
    archive += std::string(random() % 200, '\0');
    for (std::size_t i = 0; i < archive.size(); ++i) {
      if (random() % 8 == 0) archive[i] = static_cast<char>(random() % 256);
    }
    MemberList list = list_of(archive);
    ASSERT_LE(list.count, kMaxMembers);
    ASSERT_LE(list.text_length, kMemberListText);
  }
}

}  // namespace
}  // namespace qx
