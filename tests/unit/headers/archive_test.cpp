#include "headers/archive.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "core/messages.hpp"
#include "header_fixture.hpp"
#include "support/faulty_dos.hpp"
#include "support/fixture_files.hpp"
#include "support/lzh_writer.hpp"

namespace qx::test {
namespace {

// Stands in for the archive extraction program: it logs its arguments, prints a line, and
// copies the member named by its last argument from members/ into the directory named by the
// one before it (a member already there is left and the copy made as NAME.000, when the test
// asks for it; the copy made read-only, when it asks for that); its exit code is in the file
// status, 0 without it.
constexpr const char* kExtractor = R"(#!/bin/sh
here=$(dirname "$0")/..
printf '%s|' "$@" >> "$here/extract.log"
echo "extracting $2"
name=$4
target="$3/$name"
if [ -e "$target" ] && [ -e "$here/numbered" ]; then target="$3/${name%%.*}.000"; fi
if [ -e "$here/members/$name" ]; then cp "$here/members/$name" "$target"; fi
if [ -e "$here/readonly" ]; then chmod a-w "$target"; fi
exit $(cat "$here/status" 2>/dev/null || echo 0)
)";

class ArchiveTest : public HeaderTest {
 protected:
  ArchiveTest() {
    std::filesystem::path script = dir.write("bin/XLHA", kExtractor);
    std::filesystem::permissions(script, std::filesystem::perms::owner_all);
    std::strcpy(qx().extract_command, "A:\\BIN\\XLHA e");
  }

  // A member the extraction program can unpack.
  void prepare_member(const std::string& name, const std::string& text) {
    dir.write("members/" + name, text);
  }

  std::string header_of_archive(const std::string& archive, const std::string& name = "ARC.LZH") {
    return header_of(name, archive);
  }

  std::string log() {
    return std::filesystem::exists(host("extract.log")) ? dir.read("extract.log") : "";
  }
  bool title_redrawn() { return qx().title_status_stale; }
  bool in_tmp(const std::string& name) { return std::filesystem::exists(host("tmp/" + name)); }
};

std::string doc_and_exe() {
  return lzh_archive(LzhMember{"README.DOC", std::string(40, 'r'), 0},
                     LzhMember{"PROG.EXE", std::string(400, 'p'), 1});
}

TEST_F(ArchiveTest, UnpacksTheDocumentAndFiltersIt) {
  prepare_member("README.DOC", "== Read me ==\r\nfirst");
  EXPECT_EQ(header_of_archive(doc_and_exe()), "Read me first");
  // The program starts in the pane's directory (the current one here) and gets names in it.
  EXPECT_EQ(log(), "e|./ARC.LZH|./tmp/|README.DOC|");
  EXPECT_FALSE(in_tmp("README.DOC"));  // the unpacked copy is deleted
  EXPECT_FALSE(title_redrawn());
  EXPECT_EQ(message_row(24), "extracting ./ARC.LZH");
}

// Records the header of the archive while the extraction program runs.
class ObservingDos : public test::FaultyDos {
 public:
  explicit ObservingDos(dos::HostEnvironment env) : FaultyDos(std::move(env)) {
    on_run_captured = [this] {
      if (watched) seen = watched->data();
    };
  }
  const HeaderText* watched = nullptr;
  std::string seen;
};

TEST_F(ArchiveTest, TheMemberListIsTheHeaderWhileTheMemberIsUnpacked) {
  ObservingDos observing(environment());
  reset_qx(observing);
  observing.watched = &qx().header_cache[0];
  std::strcpy(qx().extract_command, "A:\\BIN\\XLHA e");
  prepare_member("README.DOC", "Read me");
  EXPECT_EQ(header_of_archive(doc_and_exe()), "Read me");
  EXPECT_EQ(observing.seen, "README.DOC PROG.EXE ");
}

TEST_F(ArchiveTest, ChoosesTheMemberThatLooksLikeADocument) {
  const struct {
    std::string archive_name;
    std::string archive;
    std::string chosen;
  } cases[] = {
      {"ARC.LZH",
       lzh_archive(LzhMember{"README.TXT", std::string(40, 'x'), 0},
                   LzhMember{"DOC.HED", std::string(40, 'x'), 2}),
       "DOC.HED"},
      {"AB.LZH",
       lzh_archive(LzhMember{"MANUAL.DOC", std::string(40, 'x'), 1},
                   LzhMember{"ABC.DOC", std::string(40, 'x'), 1}),
       "ABC.DOC"},
      {"PRG.LZH",
       lzh_archive(LzhMember{"main.com",
                             "\x01\x02"
                             "code",
                             0},
                   LzhMember{"PROG.EXE", std::string(40, 'x'), 0}),
       "MAIN.COM"},
  };
  for (const auto& c : cases) {
    std::filesystem::remove(host("extract.log"));
    header_of_archive(c.archive, c.archive_name);
    EXPECT_EQ(log().substr(log().rfind('|', log().size() - 2) + 1), c.chosen + "|");
  }
}

TEST_F(ArchiveTest, AnArchiveAfterA128BytePrefixIsListedTheSame) {
  std::strcpy(qx().extract_command, "A:\\BIN\\NONE");
  EXPECT_EQ(header_of_archive(std::string(128, '\x4D') + doc_and_exe(), "SFX.LZH"),
            "README.DOC PROG.EXE ");
}

TEST_F(ArchiveTest, OnlyTheFirstHundredMembersCount) {
  std::string archive;
  for (int i = 0; i < 150; ++i) {
    archive += lzh_member(
        {(i == 120 ? "README" : "M" + std::to_string(i)) + ".DAT", std::string(20, 'd'), i % 3});
  }
  prepare_member("M0.DAT", "member zero");
  EXPECT_EQ(header_of_archive(archive + '\0'), "member zero");
  EXPECT_NE(log().find("|M0.DAT|"), std::string::npos);
}

TEST_F(ArchiveTest, WhenTheProgramFailsTheMemberListStays) {
  const std::string list = "README.DOC PROG.EXE ";
  dir.write("status", "3");
  EXPECT_EQ(header_of_archive(doc_and_exe()), list);
  EXPECT_TRUE(title_redrawn());

  std::strcpy(qx().extract_command, "A:\\BIN\\MISSING e");
  qx().idle_minutes = 2;
  EXPECT_EQ(header_of_archive(doc_and_exe(), "TWO.LZH"), list);
  EXPECT_TRUE(title_redrawn());
}

// A key that arrives while the program runs ends it: the member list stays, nothing is left in
// TMP, the key is still there to be read, and the archive is made again on a later pass.
TEST_F(ArchiveTest, AKeyEndsTheProgramAndTheArchiveIsTriedAgain) {
  prepare_member("README.DOC", "== Read me ==\r\nfirst");
  dir.write("slow", "");  // the program unpacks, then waits long
  std::filesystem::path script =
      dir.write("bin/XLHA", std::string(kExtractor)
                                .insert(std::string(kExtractor).find("exit $("),
                                        "if [ -e \"$here/slow\" ]; then sleep 30; fi\n"));
  std::filesystem::permissions(script, std::filesystem::perms::owner_all);
  con.push_key(0x3D00);  // cursor down, waiting already
  const auto start = std::chrono::steady_clock::now();
  const int index = add_file("ARC.LZH", doc_and_exe());
  extract_header(qx(), index);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(20));  // not 30
  const auto i = static_cast<std::size_t>(index);
  EXPECT_STREQ(qx().header_cache[i].data(), "README.DOC PROG.EXE ");
  EXPECT_TRUE(qx().header_retry[i]);
  EXPECT_FALSE(in_tmp("README.DOC"));
  EXPECT_TRUE(con.key_waiting());
  EXPECT_EQ(con.poll_key(), 0x3D00);

  std::filesystem::remove(host("slow"));
  extract_header(qx(), index);
  EXPECT_STREQ(qx().header_cache[i].data(), "Read me first");
  EXPECT_FALSE(qx().header_retry[i]);
}

TEST_F(ArchiveTest, AMemberTheProgramDidNotLeaveIsAnError) {
  EXPECT_EQ(header_of_archive(doc_and_exe()), msg::kHeaderError);
  EXPECT_EQ(message_row(), "\xCC\xA7\xB2\xD9:A:\\TMP\\README.DOC \xB5\xB0\xCC\xDF\xDD\xB4\xD7\xB0");
}

TEST_F(ArchiveTest, AMemberNameAlreadyTakenInTmp) {
  prepare_member("README.DOC", "fresh copy");
  dir.write("tmp/README.DOC", "older file");
  dir.write("numbered", "");
  EXPECT_EQ(header_of_archive(doc_and_exe()), "fresh copy");  // read from README.000
  EXPECT_FALSE(in_tmp("README.000"));
  EXPECT_EQ(dir.read("tmp/README.DOC"), "older file");

  std::filesystem::remove(host("numbered"));  // the program overwrites the file instead
  EXPECT_EQ(header_of_archive(doc_and_exe(), "TWO.LZH"), "fresh copy");
  EXPECT_TRUE(in_tmp("README.DOC"));  // it was there before: it stays
}

TEST_F(ArchiveTest, AReadOnlyCopyIsRemovedToo) {
  prepare_member("README.DOC", "first archive");
  dir.write("readonly", "");
  EXPECT_EQ(header_of_archive(doc_and_exe()), "first archive");
  EXPECT_FALSE(in_tmp("README.DOC"));
  prepare_member("README.DOC", "second archive");
  EXPECT_EQ(header_of_archive(doc_and_exe(), "TWO.LZH"), "second archive");
  EXPECT_FALSE(in_tmp("README.DOC"));
}

TEST_F(ArchiveTest, TheDocumentIsChosenAmongNamesThatCanBeUnpacked) {
  // An unusable name that would be chosen first does not keep a plain one from being read.
  prepare_member("README.DOC", "plain document");
  std::string archive = lzh_archive(LzhMember{"DIR\\INFO.HED", std::string(40, 'x'), 0},
                                    LzhMember{"-README.TXT", std::string(40, 'x'), 1},
                                    LzhMember{"README.DOC", std::string(40, 'x'), 2});
  EXPECT_EQ(header_of_archive(archive), "plain document");
  EXPECT_EQ(log(), "e|./ARC.LZH|./tmp/|README.DOC|");
}

TEST_F(ArchiveTest, MemberNamesThatAreNoPlainFileNameAreNotUnpacked) {
  for (const char* name : {"..\\..\\EVIL.DOC", "../EVIL.DOC", "DIR/READ.ME", "/ETC/X", "A B.DOC",
                           "-RF.DOC", "C:X.DOC", "*.DOC"}) {
    std::string archive = lzh_archive(LzhMember{name, std::string(40, 'x'), 0});
    std::string header = header_of_archive(archive, "N" + std::to_string(log().size()) + ".LZH");
    EXPECT_EQ(header, std::string(name) + " ");
  }
  EXPECT_EQ(log(), "");
}

TEST_F(ArchiveTest, MemberNamesLongerThanEightAndThreeAreNotUnpacked) {
  // Their cut form names no member of the archive: the member list stays the header.
  for (const char* name : {"README_FIRST.TXT", "READ.TEXT", "READMEFILENAME"}) {
    prepare_member(name, "text");
    std::string archive = lzh_archive(LzhMember{name, std::string(40, 'x'), 0});
    std::string header = header_of_archive(archive, "L" + std::to_string(log().size()) + ".LZH");
    EXPECT_EQ(header, std::string(name) + " ");
  }
  // Nor is a level-0/1 name longer than the bytes read of its header.
  std::string archive = lzh_archive(LzhMember{"READMEFIRSTOFALL.DOC", std::string(40, 'x'), 1});
  EXPECT_EQ(header_of_archive(archive, "LONG1.LZH"), "READMEFIRSTOFALL. ");
  EXPECT_EQ(log(), "");
  EXPECT_EQ(message_row(), "");
}

TEST_F(ArchiveTest, UnreadableOrEmptyArchivesAreErrors) {
  const std::string cases[] = {"", "short", std::string(300, 'x'), doc_and_exe().substr(0, 30)};
  int n = 0;
  for (const std::string& archive : cases) {
    EXPECT_EQ(header_of_archive(archive, "E" + std::to_string(n++) + ".LZH"), msg::kHeaderError);
  }
  EXPECT_EQ(message_row(), "");  // no message for an archive without members
  EXPECT_EQ(log(), "");
  int missing = add_file("GONE.LZH", std::nullopt);
  extract_header(qx(), missing);
  EXPECT_EQ(std::string(qx().header_cache[static_cast<std::size_t>(missing)].data()),
            msg::kHeaderError);
  EXPECT_EQ(message_row(), "\xCC\xA7\xB2\xD9:A:\\GONE.LZH \xB5\xB0\xCC\xDF\xDD\xB4\xD7\xB0");
}

TEST_F(ArchiveTest, ALongMemberListIsCutShiftJisSafely) {
  std::strcpy(qx().extract_command, "A:\\BIN\\NONE");
  std::string archive;
  for (int i = 0; i < 6; ++i) archive += lzh_member({"FILE" + std::to_string(i) + ".TXT", "x", 0});
  archive += lzh_member({"\x8A\xBF\x8E\x9A\x8A\xBF\x8E\x9A.TXT", std::string(40, 'x'), 0});
  // Six names of 9 bytes and their blanks fill 60 bytes; 漢字漢字 would end at byte 68.
  std::string header = header_of_archive(archive + '\0');
  EXPECT_EQ(header.size(), 66u);
  EXPECT_EQ(header.substr(60), "\x8A\xBF\x8E\x9A\x8A\xBF");
}

// The shipped extraction program on archives of a real archiver.
class RealArchiveTest : public HeaderTest {
 protected:
  RealArchiveTest() {
    dir.mkdir("bin");
    std::filesystem::create_symlink(QXLHA_BIN, host("bin/qxlha"));
    std::strcpy(qx().extract_command, "A:\\BIN\\QXLHA e");
  }
  std::vector<std::string> tmp_entries() {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(host("tmp"))) {
      names.push_back(e.path().filename());
    }
    return names;
  }
};

// members/README.DOC filtered: its decoration and blanks shrink, its lines run on, 67 bytes.
constexpr const char* kReadmeHeader =
    "Sample archive This archive holds a small program and its manual. 1";

TEST_F(RealArchiveTest, EveryLevelShowsItsDocumentAndLeavesNothingInTmp) {
  for (int level : {0, 1, 2}) {
    SCOPED_TRACE(level);
    const std::string name = "LEVEL" + std::to_string(level) + ".LZH";
    std::string archive = fixture_bytes("lzh/level" + std::to_string(level) + ".lzh");
    EXPECT_EQ(header_of(name, archive), kReadmeHeader);
    EXPECT_TRUE(tmp_entries().empty());
  }
  EXPECT_EQ(message_row(), "");
}

TEST_F(RealArchiveTest, ANameTakenInTmpIsReadFromItsNumberedCopy) {
  dir.write("tmp/README.DOC", "== an older file ==");
  EXPECT_EQ(header_of("LEVEL2.LZH", fixture_bytes("lzh/level2.lzh")), kReadmeHeader);
  EXPECT_EQ(tmp_entries(), std::vector<std::string>{"README.DOC"});
  EXPECT_EQ(dir.read("tmp/README.DOC"), "== an older file ==");
}

TEST_F(RealArchiveTest, ShiftJisAndUtf8MemberNamesReachTheProgram) {
  // 表示.TXT: its second byte 0x5C is no path separator on the way to the program.
  std::string sjis = lzh_archive(LzhMember{"\x95\x5C\x8E\xA6.TXT", "shown text", 2});
  EXPECT_EQ(header_of("SJIS.LZH", sjis), "shown text");
  // メモ.txt, stored in UTF-8, listed and asked for in Shift-JIS.
  std::string header = header_of("UTF8.LZH", fixture_bytes("lzh/utf8.lzh"));
  EXPECT_EQ(header.substr(0, 20), "0000 rho mu xi 0001 ");
  EXPECT_TRUE(tmp_entries().empty());
}

TEST_F(RealArchiveTest, AMemberTheProgramCannotUnpackLeavesTheMemberList) {
  // The experimental methods: the program says so and ends with an error.
  EXPECT_EQ(header_of("LH2LH3.LZH", fixture_bytes("lzh/lh2lh3.lzh")), "LH2.TXT LH3.TXT ");
  EXPECT_TRUE(tmp_entries().empty());
  EXPECT_NE(message_row(24).find("LH2.TXT"), std::string::npos) << message_row(24);
}

TEST_F(RealArchiveTest, AMemberWhoseBytesAreNoTextLeavesTheMemberList) {
  const struct {
    std::string name;
    std::string archive;
    std::string header;
  } cases[] = {
      {"GZ.LZH",
       lzh_archive(LzhMember{"DATA.GZ", std::string("\x1F\x8B\x08\x00\x00\x00\x00\x00\x02\x03", 10) +
                                            std::string(200, '\xC5'), 1}),
       "DATA.GZ "},
      {"RAND.LZH", lzh_archive(LzhMember{"RAND.BIN", "\x01\x02\x03\x04\x05\x06\x07\x08code", 0}),
       "RAND.BIN "},
      // Level 3 headers (tests/fixtures/lzh/make_headers.py); text is filtered as always.
      {"LEVEL3.LZH", fixture_bytes("lzh/level3.lzh"), "A member of a handmade archive. "},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(header_of(c.name, c.archive), c.header) << c.name;
    EXPECT_TRUE(tmp_entries().empty()) << c.name;
  }
}

}  // namespace
}  // namespace qx::test
