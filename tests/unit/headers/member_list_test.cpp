#include "headers/member_list.hpp"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "support/lzh_writer.hpp"
#include "support/fixture_files.hpp"
#include "text/host/iconv_converter.hpp"

namespace qx {
namespace {

using test::lzh_archive;
using test::lzh_member;
using test::LzhMember;

MemberList list_of(const std::string& archive, std::size_t* largest_read = nullptr) {
  cp932::IconvConverter converter;
  auto read = [&](std::uint64_t offset, std::span<unsigned char> bytes) {
    if (largest_read) *largest_read = std::max(*largest_read, bytes.size());
    if (offset >= archive.size()) return std::size_t{0};
    std::size_t n = std::min(bytes.size(), archive.size() - static_cast<std::size_t>(offset));
    std::memcpy(bytes.data(), archive.data() + offset, n);
    return n;
  };
  return read_member_list(read, converter);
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
  const struct {
    int level;
    bool header_crc;
    std::string dir;
  } cases[] = {
      {0, true, ""},         {1, true, ""},
      {1, true, "DOCS\xFF"}, {2, false, ""},  // the file name header first
      {2, true, ""},                          // the header CRC header first, as archivers write it
      {2, true, "DOCS\xFF"},
      {3, false, ""},  // 4-byte sizes
      {3, true, "DOCS\xFF"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.level);
    SCOPED_TRACE(c.header_crc);
    MemberList list = list_of(lzh_archive(
        LzhMember{"README.DOC", "Read me first", c.level, "-lh0-", c.dir, c.header_crc},
        LzhMember{"prog.exe", std::string(300, 'x'), c.level, "-lh0-", "", c.header_crc}));
    EXPECT_EQ(list.names(), "README.DOC prog.exe ");
    EXPECT_EQ(table_of(list), (std::vector<std::string>{"README|DOC", "PROG|EXE"}));
  }
}

// Archives made by a real archiver (tests/fixtures/lzh/make_fixtures.sh tells how).
TEST(MemberList, ReadsArchivesOfARealArchiver) {
  for (const char* name : {"lzh/level0.lzh", "lzh/level1.lzh", "lzh/level2.lzh"}) {
    std::string archive = test::fixture_bytes(name);
    ASSERT_FALSE(archive.empty()) << name;
    EXPECT_EQ(list_of(archive).names(), "README.DOC PROG.EXE ") << name;
  }
  // A directory member stores no name of its own (level 0 stores its path in the name).
  const std::string methods = "LH0.TXT LH1.TXT LH4.TXT LH5.TXT LH6.TXT LH7.TXT ";
  const std::string shown = "\x95\x5C\x8E\xA6.TXT ";  // 表示.TXT, second byte 0x5C
  EXPECT_EQ(list_of(test::fixture_bytes("lzh/methods0.lzh")).names(),
            methods + "DOCS\\ DOCS\\NOTE.TXT " + shown);
  for (const char* name : {"lzh/methods1.lzh", "lzh/methods2.lzh"}) {
    EXPECT_EQ(list_of(test::fixture_bytes(name)).names(), methods + " NOTE.TXT " + shown) << name;
  }
  EXPECT_EQ(list_of(test::fixture_bytes("lzh/utf8.lzh")).names(), "\x83\x81\x83\x82.txt ");
}

// Hand-made headers (tests/fixtures/lzh/make_headers.py).
TEST(MemberList, ReadsHandMadeHeaders) {
  const std::pair<const char*, std::string> cases[] = {
      {"lzh/level3.lzh", "README.TXT  NOTE.TXT "},  // the directory member has no name
      {"lzh/comment.lzh", "level0.txt level1.txt level2.txt "},
      {"lzh/rooted.lzh", "\\ROOT0.TXT /ROOT1.TXT ROOT2.TXT \\TOP\\SUB\\ROOT3.TX "},  // 17 bytes read
      {"lzh/amiga.lzh", "hello.txt world.txt "},
  };
  for (const auto& [name, names] : cases) {
    EXPECT_EQ(list_of(test::fixture_bytes(name)).names(), names) << name;
  }
}

TEST(MemberList, ReadsMixedLevelsAndArchivesAfterA128BytePrefix) {
  std::string archive = lzh_archive(LzhMember{"A.TXT", "a", 0}, LzhMember{"B.TXT", "bb", 1},
                                    LzhMember{"C.TXT", "ccccccccc", 2});
  EXPECT_EQ(list_of(archive).names(), "A.TXT B.TXT C.TXT ");
  EXPECT_EQ(list_of(std::string(128, 'P') + archive).names(), "A.TXT B.TXT C.TXT ");
  EXPECT_EQ(list_of(std::string(127, 'P') + archive).count, 0);
}

TEST(MemberList, ListsMembersOfEveryMethodTheExtractorUnpacks) {
  for (const char* method : {"-lh0-", "-lh5-", "-lhx-", "-lhd-", "-lz4-", "-lz5-", "-lzs-",
                             "-pm0-", "-pm2-"}) {
    for (int level : {0, 1, 2, 3}) {
      MemberList list = list_of(lzh_archive(LzhMember{"A.TXT", "data", level, method},
                                            LzhMember{"B.TXT", "data", level, method}));
      EXPECT_EQ(list.names(), "A.TXT B.TXT ") << method << " " << level;
    }
  }
  // After a 128-byte prefix too.
  EXPECT_EQ(
      list_of(std::string(128, 'P') + lzh_archive(LzhMember{"A.TXT", "a", 0, "-lz5-"})).names(),
      "A.TXT ");
}

TEST(MemberList, ANulEndsTheNameBeforeItsComment) {
  for (int level : {0, 1, 2, 3}) {
    MemberList list = list_of(lzh_archive(
        LzhMember{std::string("note.txt\0A comment", 18), "x", level}, LzhMember{"B", "y", level}));
    EXPECT_EQ(list.names(), "note.txt B ") << level;
    EXPECT_EQ(table_of(list)[0], "NOTE|TXT") << level;
    EXPECT_TRUE(list.members[0].whole) << level;
  }
}

TEST(MemberList, Level3SizesAreFourBytesWide) {
  // A header longer than the most that is read: its name is found in the bytes read, and the
  // next member by the 4-byte size of the whole header.
  std::string big = lzh_member({"A.TXT", "a", 3, "-lh0-", std::string(70000, 'D')});
  MemberList list = list_of(big + lzh_archive(LzhMember{"B.TXT", "b", 3}));
  EXPECT_EQ(list.names(), "A.TXT B.TXT ");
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

TEST(MemberList, NamesStoredInUtf8AreListedInShiftJis) {
  const struct {
    std::string stored;
    int level;
    std::string names;
    std::string row;
  } cases[] = {
      {"\xE3\x83\xA1\xE3\x83\xA2.txt", 2, "\x83\x81\x83\x82.txt ", "\x83\x81\x83\x82|TXT"},  // メモ
      {"\xEF\xBD\x81.doc", 1, "\x82\x81.doc ", "\x82\x60|DOC"},      // ａ, upper-cased to Ａ
      {"\xF0\x9F\x98\x80.txt", 0, "\x81\x48.txt ", "\x81\x48|TXT"},  // no Shift-JIS: ？
      // Cut to the 17 bytes read: the incomplete last character is dropped.
      {"ABCDEFGHIJKL\xE3\x83\xA1\xE3\x83\xA2.TXT", 0, "ABCDEFGHIJKL\x83\x81 ", "ABCDEFGH|"},
      {"caf\xC3\xA9.txt", 0, "caf\xC3\xA9.txt ", "CAF\xC3\xA9|TXT"},  // no wide character: kept
  };
  for (const auto& c : cases) {
    MemberList list = list_of(lzh_archive(LzhMember{c.stored, std::string(20, 'x'), c.level}));
    ASSERT_EQ(list.count, 1) << c.stored;
    EXPECT_EQ(list.names(), c.names) << c.stored;
    EXPECT_EQ(table_of(list)[0], c.row) << c.stored;
  }
}

// The OS byte says how a name was written (as qxlha reads it); a UTF-16 name wins over the
// name header beside it. What Shift-JIS cannot hold is "？".
TEST(MemberList, NamesAreReadByTheSystemThatWroteThem) {
  const std::string q = "\x81\x48";  // ？
  const struct {
    LzhMember stored;
    std::string names;
  } cases[] = {
      {{"caf\xE9.TXT", "x", 1, "-lh0-", "", true, 'A'}, "caf" + q + ".TXT "},
      {{"Fran\xE7" "ais.TXT", "x", 2, "-lh0-", "", true, 'A'}, "Fran" + q + "ais.TXT "},
      // Level 1: the OS byte after a name longer than the 17 bytes taken of it.
      {{"abcdefghijklm\xE0.catalog", "x", 1, "-lh0-", "", true, 'a'},
       "abcdefghijklm" + q + ".ca "},
      {{"\x95\x5C\x8E\xA6.TXT", "x", 2, "-lh0-", "", true, 'U'}, "\x95\x5C\x8E\xA6.TXT "},
      {{"\xE8\xA1\xA8.TXT", "x", 2, "-lh0-", "", true, 'U'}, "\x95\x5C.TXT "},  // 表 in UTF-8
      {{"caf\x8E.TXT", "x", 1, "-lh0-", "", true, 'm'}, "caf" + q + ".TXT "},  // Mac Roman é
      {{"\x83\x81\x83\x82.TXT", "x", 1, "-lh0-", "", true, 'm'}, "\x83\x81\x83\x82.TXT "},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(list_of(lzh_archive(c.stored)).names(), c.names)
        << testing::PrintToString(c.stored.name);
  }
  // names.lzh: a lone lead byte kept as stored, Latin-1 of an Amiga, a UTF-16 name over a
  // Shift-JIS one, a ":", a drive.
  EXPECT_EQ(list_of(test::fixture_bytes("lzh/names.lzh")).names(),
            "AB\x81.TXT catal" + q + "\\mui.catalo Fran" + q + "ais " + q + q + q +
                ".txt test-tmp-:93:fa.file C:\\DRIVE\\DRIVE.TX ");  // 17 bytes of it
}

TEST(MemberList, CutsLevel01NamesToTheBytesReadAndReadsLevel2NamesWhole) {
  // 17 bytes of a level-0/1 name are read; a level-2 header is read whole.
  MemberList l0 = list_of(lzh_archive(LzhMember{"ABCDEFGHIJKLMNOPQRSTU.TXT", "x", 0}));
  EXPECT_EQ(l0.names(), "ABCDEFGHIJKLMNOPQ ");
  EXPECT_FALSE(l0.members[0].whole);
  MemberList kanji = list_of(lzh_archive(LzhMember{"ABCDEFGHIJKLMNOP\x88\xA0.TXT", "x", 1}));
  EXPECT_EQ(kanji.names(), "ABCDEFGHIJKLMNOP ");  // the lead byte at the 17th byte is dropped
  MemberList l2 = list_of(lzh_archive(LzhMember{"ABCDEFGHIJKLMNOPQ.TXT", "x", 2}));
  EXPECT_EQ(l2.names(), "ABCDEFGHIJKLMNOPQ.TXT ");
  EXPECT_FALSE(l2.members[0].whole);  // still longer than 8.3
  MemberList plain = list_of(lzh_archive(LzhMember{"README.DOC", "x", 2}));
  EXPECT_TRUE(plain.members[0].whole);
}

TEST(MemberList, Level2WalksItsExtendedHeadersWithinTheHeaderSize) {
  // The header CRC header, a long header of another type, then the name: found past the
  // bytes a level-0/1 header is read with.
  std::string member = lzh_member({"B.TXT", "data", 2, "-lh0-", "", false});
  std::string timestamps = std::string(1, '\x41') + std::string(24, 'T');
  test::put_le(timestamps, static_cast<unsigned char>(member[24]), 2);  // then the name header
  // Put it first: the fixed fields, its size, it, then the name header as written.
  std::string walked = member.substr(0, 24);
  test::put_le(walked, static_cast<std::uint32_t>(timestamps.size()), 2);
  walked += timestamps + member.substr(26);
  const auto whole_size =
      static_cast<std::uint32_t>(static_cast<unsigned char>(member[0]) + timestamps.size());
  walked[0] = static_cast<char>(whole_size & 0xFF);
  std::size_t largest = 0;
  EXPECT_EQ(list_of(lzh_member({"A.TXT", "a", 2}) + walked + '\0', &largest).names(),
            "A.TXT B.TXT ");
  EXPECT_EQ(largest, whole_size);

  // The same name header, lying outside a header said to end before it, names nothing.
  std::string cut = walked;
  cut[0] = static_cast<char>(whole_size - 4);
  EXPECT_EQ(list_of(lzh_member({"A.TXT", "a", 2}) + cut).names(), "A.TXT ");
}

TEST(MemberList, AShortLastMemberIsListedWhenItsNameWasReadWhole) {
  // Each header is read as 39 bytes: the last header and its data may be shorter.
  const std::string first = lzh_member({"A.TXT", std::string(40, 'a'), 0});
  for (int level : {0, 1, 2}) {
    SCOPED_TRACE(level);
    const std::string last = lzh_member({"B", "b", level});
    ASSERT_LT(last.size(), 39u);
    EXPECT_EQ(list_of(first + last).names(), "A.TXT B ");
    EXPECT_EQ(list_of(last).names(), "B ");  // an archive of one small member
  }
  // A header cut before the end of its name ends the list.
  EXPECT_EQ(list_of(first + lzh_member({"BBBBBB.TXT", "b", 0}).substr(0, 30)).names(), "A.TXT ");
  EXPECT_EQ(list_of(first + lzh_member({"BBBBBB.TXT", "b", 2}).substr(0, 36)).names(), "A.TXT ");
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
  std::string level2_no_name = lzh_member({"TWO.TXT", "2", 2, "-lh0-", "", false});
  level2_no_name[26] = '\x02';  // its only extended header is no file name header
  std::string level2_short_ext = lzh_member({"TWO.TXT", "2", 2});
  level2_short_ext[24] = '\x02';  // smaller than its type byte and size field
  level2_short_ext[25] = '\0';
  std::string level2_no_size = lzh_member({"TWO.TXT", "", 2});
  level2_no_size[0] = level2_no_size[1] = '\0';  // its name lies outside its size
  std::string level2_ext_too_long = lzh_member({"TWO.TXT", "2", 2});
  level2_ext_too_long[24] = '\x7F';  // the first extended header reaches past the header
  std::string huge_packed = lzh_member({"TWO.TXT", "2", 0});
  for (int i = 7; i < 11; ++i) huge_packed[static_cast<std::size_t>(i)] = '\xFF';
  const std::pair<std::string, std::string> cases[] = {
      {"", ""},
      {"short", ""},
      {std::string(200, '\0'), ""},
      {one.substr(0, 25), ""},  // a header cut inside its name
      {one + lzh_member({"TWO.TXT", "2", 0}).substr(0, 25), "ONE.TXT "},
      {one + lzh_member({"TWO.TXT", "2", 0, "-zip-"}), "ONE.TXT "},
      {one + level2_no_name, "ONE.TXT "},
      {one + level2_short_ext, "ONE.TXT "},
      {one + level2_no_size + one, "ONE.TXT "},
      {one + level2_ext_too_long, "ONE.TXT "},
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
    std::size_t largest = 0;
    MemberList list = list_of(archive, &largest);
    ASSERT_LE(list.count, kMaxMembers);
    ASSERT_LE(list.text_length, kMemberListText);
    ASSERT_LE(largest, 0xFFFFu);
  }
}

}  // namespace
}  // namespace qx
