#include "panes/descriptions.hpp"

#include <signal.h>

#include <algorithm>
#include <cstring>
#include <filesystem>

#include "core/exits.hpp"
#include "core/messages.hpp"
#include "pane_test.hpp"
#include "panes/reader.hpp"
#include "support/child_process.hpp"
#include "support/faulty_dos.hpp"
#include "support/program_end.hpp"

namespace qx::test {
namespace {

// The attributes a description file must carry to be read, and the ones a newly written file is
// given.
constexpr std::uint8_t kHiddenSystem = dos::kHidden | dos::kSystem;

class DescriptionsTest : public PaneTest {
 protected:
  DescriptionsTest() {
    // The fixture's own tmp directory goes, so that a listing holds just what the test put there.
    std::filesystem::remove(fx.host("tmp"));
    fx.dir.write("README.TXT", "r");
    fx.dir.write("MEMO.DOC", "m");
    fx.dir.mkdir("SUB");
  }

  // DIR_HEAD.QX with `bytes`, the attributes `attr` (none stored when negative) and a date.
  void description_file(const std::string& bytes, int attr = kHiddenSystem,
                        Stamp when = stamp(1998, 6, 1)) {
    fx.dir.write("DIR_HEAD.QX", bytes);
    if (attr >= 0) set_attributes("A:\\DIR_HEAD.QX", static_cast<std::uint8_t>(attr));
    set_time("A:\\DIR_HEAD.QX", when);
  }
  // "wr" must end the program with exit code 1 and the fatal error `error`.
  void expect_write_ends_with(const char* error) {
    con.text_mode_25();
    EXPECT_EQ(exit_code_of([this] { write_descriptions(*qx); }), kExitError)
        << "write_descriptions returned";
    EXPECT_TRUE(screen_shows_bytes(message(msg::kFmtFatalError, error)));
  }
  // "wr" must refuse with `text` in the message area and return, the program going on.
  void expect_write_refused_with(const char* text) {
    con.text_mode_25();
    const int code = exit_code_of([this] { write_descriptions(*qx); });
    if (code != kReturned) ADD_FAILURE() << "the program ended with " << code;
    EXPECT_TRUE(screen_shows_bytes(message("%s", text))) << screen_text(con);
  }
  std::string header(const std::string& name) const {
    int i = index_of(0, name);
    EXPECT_GE(i, 0) << name;
    return i < 0 ? "" : qx->header_cache[i].data();
  }
  // The host names in the directory, sorted.
  std::string host_names() const {
    std::vector<std::string> files;
    for (const auto& e : std::filesystem::directory_iterator(fx.dir.path())) {
      files.push_back(e.path().filename().string());
    }
    std::sort(files.begin(), files.end());
    std::string out;
    for (const std::string& f : files) out += (out.empty() ? "" : " ") + f;
    return out;
  }
  static std::string padded(std::string text, std::size_t width = 67) {
    text.resize(width, ' ');
    return text;
  }
};

TEST_F(DescriptionsTest, TheCacheStartsBlankForEntriesWithoutAHeader) {
  fx.dir.write("HIDDEN.TXT", "h");
  set_attributes("A:\\HIDDEN.TXT", dos::kHidden);
  // Any value but 0 would do: it shows that the read sets the index back.
  qx->header_scan_index = 5;
  read_pane(*qx, 0);
  EXPECT_EQ(qx->header_scan_index, 0);
  // One blank and an empty string differ: the directory and the hidden file get the blank, while a
  // visible file without a description stays empty.
  EXPECT_EQ(header("SUB"), " ");
  EXPECT_EQ(header("HIDDEN.TXT"), " ");
  EXPECT_EQ(header("README.TXT"), "");
}

TEST_F(DescriptionsTest, LinesGiveHeadersByTheirDisplayName) {
  const std::string kanji = "\x90\xE0\x96\xBE";  // 説明
  // 12 bytes of name and 66 of filler put the lead byte 0x90 at offset 78, the last of the 79
  // bytes used, so its trail byte 0xE0 falls outside.
  std::string lead_at_78 = "MEMO    .DOC" + std::string(66, 'x') + "\x90\xE0";
  description_file(
      "README  .TXTfirst\r\n"
      "README  .TXTThe manual\r\n"    // a later line wins
      " MEMO    .DOCindented\r\n"     // first byte blank: skipped
      "MEMO    .DOC\r\n"              // 12 bytes: skipped
      "memo    .DOCcase differs\r\n"  // no entry of that name
      "NONE    .TXTnothing\r\n"
      "SUB         " +
      kanji + "\n" + lead_at_78 + "\r\n");
  read_pane(*qx, 0);
  EXPECT_EQ(header("README.TXT"), padded("The manual"));
  EXPECT_EQ(header("SUB"), padded(kanji));
  EXPECT_EQ(header("MEMO.DOC"), std::string(66, 'x'));  // the cut lead byte is dropped
  EXPECT_EQ(header("DIR_HEAD.QX"), " ");                // hidden: nothing to show
}

TEST_F(DescriptionsTest, ALongLineGives67Bytes) {
  // The first line has 12 + 88 = 100 bytes. What lies beyond the 79 used must be passed over up to
  // the line's end, or MEMO.DOC's line would not be found at its start.
  description_file("README  .TXT" + std::string(88, 'a') + "\r\nMEMO    .DOCmemo\r\n");
  read_pane(*qx, 0);
  EXPECT_EQ(header("README.TXT"), std::string(67, 'a'));
  EXPECT_EQ(header("MEMO.DOC"), padded("memo"));
}

TEST_F(DescriptionsTest, AUtf8FileIsReadAsShiftJis) {
  description_file("README  .TXT説明\n");
  read_pane(*qx, 0);
  // The width is counted after the conversion: six bytes of UTF-8 become four of Shift-JIS,
  // followed by 63 blanks.
  EXPECT_EQ(header("README.TXT"), padded("\x90\xE0\x96\xBE"));
}

// Copied by another program, a description file may have lost hidden and system; a mask or the
// cut may leave it out of the listing. It is read all the same, its own date deciding which
// lines are fresh, and it never describes itself.
TEST_F(DescriptionsTest, TheDescriptionFileIsReadWhateverItsAttributesAndUnderAMask) {
  struct Case {
    int attr;  // negative: nothing stored, the name alone decides
    const char* mask;
    Stamp readme;  // README.TXT's date; the description file is of 1998-06-01
    bool read;
  };
  const Stamp before = stamp(1998, 5, 1);
  const Case cases[] = {
      {kHiddenSystem, "*.*", before, true},
      {kHiddenSystem | dos::kArchive, "*.*", before, true},
      {-1, "*.*", before, true},
      {dos::kHidden, "*.*", before, true},
      {dos::kSystem, "*.*", before, true},
      {dos::kArchive, "*.*", before, true},
      {0, "*.*", before, true},
      {kHiddenSystem | dos::kReadOnly, "*.*", before, true},
      {kHiddenSystem, "*.TXT", before, true},  // the mask leaves the file out of the listing
      {dos::kArchive, "R*.*", before, true},
      {kHiddenSystem, "*.TXT", stamp(1999, 1, 1), false},  // newer than the file itself
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.attr) + " " + c.mask);
    std::filesystem::remove(fx.host("DIR_HEAD.QX"));
    fx.rebuild();  // forget what the last file stored
    description_file("README  .TXTdescribed\r\nDIR_HEAD.QX itself\r\n", c.attr);
    set_time("A:\\README.TXT", c.readme);
    std::strcpy(qx->pane[0].mask, c.mask);
    read_pane(*qx, 0);
    EXPECT_EQ(header("README.TXT"), c.read ? padded("described") : "");
    if (index_of(0, "DIR_HEAD.QX") >= 0) {
      EXPECT_EQ(header("DIR_HEAD.QX"), " ");  // never extracted
    }
    set_attributes("A:\\DIR_HEAD.QX", 0);
  }
  // A directory of that name holds no descriptions.
  std::filesystem::remove(fx.host("DIR_HEAD.QX"));
  fx.dir.write("DIR_HEAD.QX/README.TXT", "inside");
  read_pane(*qx, 0);
  EXPECT_EQ(header("README.TXT"), "");
}

TEST_F(DescriptionsTest, AFileChangedAfterTheDescriptionsBefore2000KeepsNone) {
  struct Case {
    Stamp description, file;
    bool read;
  };
  // An equal stamp keeps the description, while 12:02 against 12:00 loses it, so the time of day
  // counts where the dates agree. The limit of 2000 applies to the date of the described file.
  const Case cases[] = {
      {stamp(1998, 6, 1, 12, 0), stamp(1998, 5, 1, 12, 0), true},
      {stamp(1998, 6, 1, 12, 0), stamp(1998, 6, 1, 12, 0), true},
      {stamp(1998, 6, 1, 12, 0), stamp(1998, 6, 1, 12, 2), false},  // same day, later
      {stamp(1998, 6, 1, 12, 0), stamp(1999, 12, 31, 23, 58), false},
      {stamp(1998, 6, 1, 12, 0), stamp(2000, 1, 1, 0, 0), true},  // from 2000 on: always
      {stamp(2003, 6, 1, 12, 0), stamp(2010, 1, 1, 0, 0), true},
  };
  for (const Case& c : cases) {
    description_file("README  .TXTdescribed\r\n", kHiddenSystem, c.description);
    set_time("A:\\README.TXT", c.file);
    read_pane(*qx, 0);
    EXPECT_EQ(header("README.TXT"), c.read ? padded("described") : "")
        << c.description.date << " " << c.file.date << " " << c.file.time;
  }
}

TEST_F(DescriptionsTest, ADirectoryTakesItsRecordedSize) {
  // 60 bytes of text, two blanks, four digits and the k make 67, so the number ends exactly at the
  // header's full width.
  const std::string sized = padded("measured", 60) + "  1234k";
  description_file("SUB         " + sized +
                   "\r\n"
                   "README  .TXT" +
                   sized + "\r\n");
  read_pane(*qx, 0);
  // The number before the k becomes the directory's size in kB, and it also stays part of the
  // header text.
  EXPECT_EQ(entry(0, "SUB").size, 1234u);
  EXPECT_EQ(header("SUB"), sized);
  EXPECT_EQ(entry(0, "README.TXT").size, 1u);  // files keep their own size

  // Six blanks stand where the digits would be, which reads as a size of 0.
  description_file("SUB         " + padded("no number", 60) + "      k\r\n");
  read_pane(*qx, 0);
  EXPECT_EQ(entry(0, "SUB").size, 0u);
}

TEST_F(DescriptionsTest, WritingAndReadingBackKeepsHeadersAndSizes) {
  // This line is too short to describe anything; it is there so that the write has an existing
  // file to replace.
  description_file("old\r\n");
  read_pane(*qx, 0);
  // The whole buffer is zeroed first, so nothing of an earlier text is left behind the new
  // terminator.
  qx->header_cache[index_of(0, "README.TXT")] = {};
  std::strcpy(qx->header_cache[index_of(0, "README.TXT")].data(), "The manual");
  const std::string sized = padded("measured", 60) + "  1234k";
  std::strcpy(qx->header_cache[index_of(0, "SUB")].data(), sized.c_str());
  qx->file_table[0][index_of(0, "SUB")].size = 1234;
  write_descriptions(*qx);

  // Lines follow the table's order, with the directory first. MEMO.DOC has an empty header and
  // gets a line of just its 12-byte name, and the hidden DIR_HEAD.QX gets no line for itself.
  EXPECT_EQ(fx.dir.read("DIR_HEAD.QX"), "SUB         " + sized +
                                            "\r\n"
                                            "MEMO    .DOC\r\n"
                                            "README  .TXTThe manual\r\n");
  std::uint8_t attr = 0;
  ASSERT_EQ(fx.dos.get_attributes("A:\\DIR_HEAD.QX", attr), dos::kOk);
  EXPECT_EQ(attr, kHiddenSystem);
  EXPECT_EQ(host_names(), "DIR_HEAD.QX MEMO.DOC README.TXT SUB");  // nothing left behind

  read_pane(*qx, 0);
  // The text went out without padding and comes back filled to 67 bytes. MEMO.DOC's 12-byte line
  // is too short to count, so its header is empty again and not 67 blanks.
  EXPECT_EQ(header("README.TXT"), padded("The manual"));
  EXPECT_EQ(header("MEMO.DOC"), "");
  EXPECT_EQ(header("SUB"), sized);
  EXPECT_EQ(entry(0, "SUB").size, 1234u);
}

TEST_F(DescriptionsTest, DescriptionsStayWithTheirFilesWhileOtherFilesComeAndGo) {
  // Host names beyond 8.3 are listed under aliases; the descriptions are keyed by them.
  const std::vector<std::string> described = {
      "meeting notes.txt", "meeting plan.txt", "long_file_name.txt",
      "\xE3\x83\xA1\xE3\x83\xA2\xE5\xB8\xB3\xE3\x81\xAE\xE3\x81\xBE\xE3\x81\xA8"
      "\xE3\x82\x81.txt"};  // メモ帳のまとめ.txt
  for (const std::string& h : described) fx.dir.write(h, h);
  read_pane(*qx, 0);
  auto host_of = [&](int i) {
    const FileEntry& e = qx->file_table[0][i];
    std::string host;
    EXPECT_EQ(qx->dos.process().host_path(("A:\\" + std::string(e.name) + e.ext).c_str(), host), dos::kOk);
    return host.substr(host.rfind('/') + 1);
  };
  for (int i = 0; i < qx->pane[0].entry_count; ++i) {
    const std::string h = host_of(i);
    if (std::find(described.begin(), described.end(), h) == described.end()) continue;
    const std::string text = "about " + std::to_string(h.size());
    std::strcpy(qx->header_cache[i].data(), (text + " " + h.substr(0, 8)).c_str());
  }
  write_descriptions(*qx);

  // Files that sort before them, a removed one, and a new run with fresh name tables.
  fx.dir.write("meeting a.txt", "new");
  fx.dir.write("long_file_0.txt", "new");
  fx.dir.write("\xE3\x83\xA1\xE3\x83\xA2\xE5\xB8\xB3\xE3\x81\xAE\xE3\x81\x82"
               "\xE3\x81\x84\xE3\x81\x86.txt", "new");  // メモ帳のあいう.txt
  std::filesystem::remove(fx.host("meeting plan.txt"));
  fx.rebuild();
  use(fx.dos);
  read_pane(*qx, 0);
  int checked = 0;
  for (int i = 0; i < qx->pane[0].entry_count; ++i) {
    const std::string h = host_of(i);
    if (h == "DIR_HEAD.QX" || (qx->file_table[0][i].attr & dos::kDirectory)) continue;
    const bool was_described =
        std::find(described.begin(), described.end(), h) != described.end();
    const std::string expected =
        was_described ? padded("about " + std::to_string(h.size()) + " " + h.substr(0, 8)) : "";
    EXPECT_EQ(std::string(qx->header_cache[i].data()), expected) << h;
    checked += was_described ? 1 : 0;
  }
  EXPECT_EQ(checked, 3);
}

// Under a mask "wr" writes the pane's lines and keeps, of the old file (here one another
// program copied in, without hidden and system), the last line of each entry the pane does not
// list; lines of names the directory does not hold, of system files and of the description
// file itself are dropped.
TEST_F(DescriptionsTest, WritingUnderAMaskKeepsTheLinesOfEntriesThePaneDoesNotList) {
  fx.dir.write("NOTES.TXT", "n");
  fx.dir.write("SYS.BIN", "s");
  fx.dir.write("HIDDEN.DOC", "h");
  set_attributes("A:\\SYS.BIN", dos::kSystem);
  set_attributes("A:\\HIDDEN.DOC", dos::kHidden);
  description_file(
      "MEMO    .DOCfirst memo\r\n"
      "README  .TXThand-written readme\r\n"
      "GONE    .TXTno such file\r\n"
      "SUB         the sub dir\r\n"
      "MEMO    .DOCsecond memo\r\n"  // the later line of a key is the one kept
      "SYS     .BINa system file\r\n"
      "DIR_HEAD.QX itself\r\n"
      "HIDDEN  .DOChidden one\r\n"
      "memo    .DOCno entry has this name\r\n"
      "HIDDEN  .DOC\r\n"  // 12 bytes: gives nothing, the line before it stays
      " SUB        indented\r\n",
      dos::kArchive);
  std::strcpy(qx->pane[0].mask, "*.TXT");
  read_pane(*qx, 0);
  ASSERT_EQ(names(0), "NOTES.TXT README.TXT");
  write_descriptions(*qx);

  EXPECT_EQ(fx.dir.read("DIR_HEAD.QX"),
            "NOTES   .TXT\r\n"
            "README  .TXT" + padded("hand-written readme") + "\r\n"
            "SUB         the sub dir\r\n"
            "MEMO    .DOCsecond memo\r\n"
            "HIDDEN  .DOChidden one\r\n");
  std::uint8_t attr = 0;
  ASSERT_EQ(fx.dos.get_attributes("A:\\DIR_HEAD.QX", attr), dos::kOk);
  EXPECT_EQ(attr, kHiddenSystem);

  std::strcpy(qx->pane[0].mask, "*.*");
  read_pane(*qx, 0);
  EXPECT_EQ(header("MEMO.DOC"), padded("second memo"));
  EXPECT_EQ(header("SUB"), padded("the sub dir"));
  EXPECT_EQ(header("HIDDEN.DOC"), padded("hidden one"));
  EXPECT_EQ(header("README.TXT"), padded("hand-written readme"));
}

// A directory of more entries than a pane holds: the lines of those beyond the cut stay.
TEST_F(DescriptionsTest, WritingACutDirectoryKeepsTheLinesOfTheEntriesLeftOut) {
  constexpr int kFiles = 300;
  std::string old;
  auto key = [](int i) {
    char name[16];
    std::snprintf(name, sizeof name, "F%03d    .TXT", i);
    return std::string(name);
  };
  for (int i = 0; i < kFiles; ++i) {
    fx.dir.write("F" + std::to_string(1000 + i).substr(1) + ".TXT", "f");
    old += key(i) + "about " + std::to_string(i) + "\r\n";
  }
  description_file(old);
  read_pane(*qx, 0);
  ASSERT_EQ(qx->pane[0].entry_count, kPaneEntries);
  ASSERT_GT(qx->pane[0].entries_left_out, 0);
  write_descriptions(*qx);

  const std::string text = fx.dir.read("DIR_HEAD.QX");
  for (int i = 0; i < kFiles; ++i) {
    const std::string line = key(i) + "about " + std::to_string(i);
    const std::size_t at = text.find(line);
    ASSERT_NE(at, std::string::npos) << line;
    EXPECT_EQ(text.find(key(i), at + 1), std::string::npos) << line;  // once
  }
}

// An old file that cannot be read whole is not replaced: what could not be read would be lost.
TEST_F(DescriptionsTest, AnOldFileThatCannotBeReadIsNotReplaced) {
  const std::string old = "README  .TXTkeep me\r\nMEMO    .DOCand me\r\n";
  struct Case {
    const char* fault;
    bool open;
  };
  for (const Case c : {Case{"open fails", true}, Case{"read fails", false}}) {
    SCOPED_TRACE(c.fault);
    FaultyDos dos(fx.environment());
    use(dos);
    description_file(old, dos::kArchive);
    std::strcpy(qx->pane[0].mask, "*.TXT");
    read_pane(*qx, 0);
    std::strcpy(qx->header_cache[index_of(0, "README.TXT")].data(), "new text");
    if (c.open) {
      dos.fail_open = {1, dos::kAccessDenied};
    } else {
      dos.fail_read = {1, dos::kReadFault};
    }
    expect_write_refused_with(msg::kMsgDirHeadUnread);
    EXPECT_EQ(fx.dir.read("DIR_HEAD.QX"), old);
    EXPECT_EQ(host_names(), "DIR_HEAD.QX MEMO.DOC README.TXT SUB tmp");  // nothing left behind
  }
}

// Neither can a tree someone else made end the session with one.
TEST_F(DescriptionsTest, ADirectoryOrAReadOnlyFileOfThatNameIsNotReplaced) {
  struct Case {
    const char* what;
    bool directory;
  };
  const Case cases[] = {{"directory", true}, {"read-only file", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove_all(fx.host("DIR_HEAD.QX"));
    if (c.directory) {
      fx.dir.mkdir("DIR_HEAD.QX");
      fx.dir.write("DIR_HEAD.QX/KEEP.TXT", "k");
    } else {
      description_file("README  .TXTkeep me\r\n", kHiddenSystem | dos::kReadOnly);
    }
    read_pane(*qx, 0);
    expect_write_refused_with(msg::kMsgDirHeadRefused);
    if (c.directory) {
      EXPECT_EQ(fx.dir.read("DIR_HEAD.QX/KEEP.TXT"), "k");
    } else {
      EXPECT_EQ(fx.dir.read("DIR_HEAD.QX"), "README  .TXTkeep me\r\n");
      set_attributes("A:\\DIR_HEAD.QX", 0);
    }
    EXPECT_EQ(host_names(), "DIR_HEAD.QX MEMO.DOC README.TXT SUB");  // nothing left behind
  }
}

// A symbolic link planted at DIR_HEAD.QX points outside the drive: it is left pointing where
// it pointed, its target keeps its bytes, and "wr" is refused with a message; the program goes
// on.
TEST_F(DescriptionsTest, APlantedLinkIsNeverWrittenThrough) {
  TempDir outside;
  const std::filesystem::path target = outside.write("target", "precious");
  std::filesystem::create_symlink(target, fx.host("DIR_HEAD.QX"));
  read_pane(*qx, 0);
  expect_write_refused_with(msg::kMsgDirHeadLink);
  EXPECT_EQ(std::filesystem::read_symlink(fx.host("DIR_HEAD.QX")), target);
  EXPECT_EQ(outside.read("target"), "precious");
  EXPECT_EQ(host_names(), "DIR_HEAD.QX MEMO.DOC README.TXT SUB");  // nothing left behind
}

// "wr" ended outright (SIGKILL) half-way through the new file: DIR_HEAD.QX is the old file and
// nothing else is left in the directory, since the new file had no name yet.
TEST_F(DescriptionsTest, AWriteKilledHalfWayLeavesTheOldFileAndNothingElse) {
  const std::string old = "README  .TXTkeep me\r\n";
  description_file(old);
  for (int lines : {0, 2}) {
    SCOPED_TRACE(lines);
    const int end = in_child([this, lines] {
      FaultyDos dos(fx.environment());
      use(dos);
      read_pane(*qx, 0);
      for (int i = 0; i < qx->pane[0].entry_count; ++i) {
        std::strcpy(qx->header_cache[i].data(), "new text");
      }
      int left = lines;
      dos.on_write = [&left] {
        if (left-- == 0) raise(SIGKILL);
      };
      write_descriptions(*qx);
      return 1;
    });
    EXPECT_EQ(end, -SIGKILL);
    EXPECT_EQ(host_names(), "DIR_HEAD.QX MEMO.DOC README.TXT SUB tmp");
    EXPECT_EQ(fx.dir.read("DIR_HEAD.QX"), old);
  }
}

// A failed write of a file qx could open ends the program; a change the DOS services refuse as
// not the user's to make (a directory the user cannot write, a file of another user, a drive
// held by another program or read-only) is refused with a message. Either way the old file
// stays as it was and nothing is left behind.
TEST_F(DescriptionsTest, AFailedWriteKeepsTheOldFileAndEndsTheProgramARefusedOneGoesOn) {
  const std::string old = "README  .TXTkeep me\r\n";
  struct Case {
    const char* fault;
    int writes_left;
    dos::Status create_error;
    dos::Status rename_error;
    const char* fatal;    // the fatal error, or null
    const char* refusal;  // else the message
  };
  const Case cases[] = {
      {"full disk", 1, dos::kOk, dos::kOk, msg::kErrWrite, nullptr},
      {"create fails", -1, dos::kTooManyOpenFiles, dos::kOk, msg::kErrDirHeadOpen, nullptr},
      {"rename fails", -1, dos::kOk, dos::kWriteFault, msg::kErrWrite, nullptr},
      {"create denied", -1, dos::kAccessDenied, dos::kOk, nullptr, msg::kMsgDirHeadRefused},
      {"replace denied", -1, dos::kOk, dos::kAccessDenied, nullptr, msg::kMsgDirHeadRefused},
      {"image held", -1, dos::kSharingViolation, dos::kOk, nullptr, msg::kMsgDirHeadRefused},
      {"read-only drive", -1, dos::kWriteProtected, dos::kOk, nullptr, msg::kMsgDirHeadRefused},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fault);
    FaultyDos dos(fx.environment());
    use(dos);
    description_file(old);
    read_pane(*qx, 0);
    for (int i = 0; i < qx->pane[0].entry_count; ++i) {
      std::strcpy(qx->header_cache[i].data(), "new text");
    }
    // A full disk after the first write, a refused create, or a refused replacement of
    // DIR_HEAD.QX by the new file.
    if (c.writes_left >= 0) dos.fail_write = {c.writes_left + 1, dos::kDiskFull};
    if (c.create_error != dos::kOk) dos.fail_create = {1, c.create_error};
    if (c.rename_error != dos::kOk) dos.fail_rename = {1, c.rename_error};
    if (c.fatal != nullptr) {
      expect_write_ends_with(c.fatal);
    } else {
      expect_write_refused_with(c.refusal);
    }
    EXPECT_EQ(fx.dir.read("DIR_HEAD.QX"), old);
    std::uint8_t attr = 0;
    EXPECT_EQ(dos.table.get_attributes("A:\\DIR_HEAD.QX", attr), dos::kOk);
    EXPECT_EQ(attr & 0x1F, kHiddenSystem);
    EXPECT_EQ(host_names(), "DIR_HEAD.QX MEMO.DOC README.TXT SUB tmp");  // nothing left behind
  }
}

}  // namespace
}  // namespace qx::test
