/*
 * Runs the co and mo commands against real directories and checks the message, the flow returned
 * and what is left on the host. In the paths used here A: is the root of the test directory and B:
 * is its BD directory, so a result made through DOS can be read back from the host side. Failures
 * are made by putting a FaultyDos under the program, and time by a TickingClock; both are put in
 * place before the command runs. Checks of the whole list of names in a directory catch temporary
 * files left behind as well as missing ones.
 */
#include "fileops/copy.hpp"

#include <sys/stat.h>

#include "fileops_test.hpp"
#include "support/faulty_dos.hpp"

namespace qx::test {
namespace {

class CopyTest : public FileOpsTest {
 protected:
  // The files are made before start(), so the program begins with them in place. Tests that add
  // files and need them in a pane's table call start() again with the directory.
  CopyTest() {
    fx.dir.write("DOC/X.TXT", "source text");
    fx.dir.mkdir("DOC/SUB");
    fx.dir.mkdir("BD/SAVE");
    start();
  }
  std::uint8_t attributes(const char* path) {
    std::uint8_t attr = 0;
    // EXPECT and not ASSERT, because ASSERT returns without a value and this method returns one. A
    // failed call is reported and gives 0.
    EXPECT_EQ(qx->dos.get_attributes(path, attr), dos::kOk) << path;
    return attr;
  }
};

TEST_F(CopyTest, RefusalsAndTheirMessages) {
  struct Case {
    const char* line;
    std::string message;  // empty: none
  };
  // The file exists, so A:ROOT.TXT is refused for the form of its path and not because nothing is
  // there.
  fx.dir.write("ROOT.TXT", "r");
  const Case cases[] = {
      {"co A:\\DOC\\X.TXT a:\\doc\\", msg::kMsgSameDirectory},
      {"co A:\\DOC\\X.TXT \\SAVE\\", msg::kMsgFullPath},
      {"co \\DOC\\X.TXT B:\\", msg::kMsgFullPath},
      {"co A:ROOT.TXT B:\\", msg::kMsgFullPath},
      {"co A:\\DOC\\SUB B:\\", msg::kMsgCopyDirectory},
      // A directory that a rename cannot move (to another drive) is not copied either.
      {"mo A:\\DOC\\SUB B:\\", msg::kMsgCopyDirectory},
      {"co A:\\DOC\\NONE.TXT B:\\", message(msg::kFmtSourceMissing, "A:\\DOC\\NONE.TXT")},
      {"co A:\\DOC\\X.TXT", ""},  // a missing argument
      {"co A:\\DOC\\X.TXT B:\\NOWHERE\\", ""},
  };
  for (const Case& c : cases) {
    start();
    EXPECT_EQ(run(c.line), Flow::drop_rest) << c.line;
    // An empty message only skips this check. The row with NOWHERE does leave a message, which is
    // looked for after the loop, so that row stays last.
    if (!c.message.empty()) {
      EXPECT_TRUE(says(c.message)) << c.line << "\n" << messages();
    }
  }
  EXPECT_TRUE(says(message(msg::kFmtOpenError, "B:\\NOWHERE\\X.TXT"))) << messages();
  // No refused line may have made anything on B:, not even the file in the directory that does not
  // exist.
  EXPECT_EQ(host_names("BD"), "SAVE");
}

TEST_F(CopyTest, CopiesIntoAnotherDirectoryWithItsDateAndTime) {
  set_time("A:\\DOC\\X.TXT", stamp(1999, 3, 4, 5, 6));
  EXPECT_EQ(run("co A:\\DOC\\X.TXT A:\\DOC\\SUB\\"), Flow::next);
  EXPECT_EQ(fx.dir.read("DOC/SUB/X.TXT"), "source text");
  EXPECT_EQ(file_time("A:\\DOC\\SUB\\X.TXT").date, stamp(1999, 3, 4).date);
  EXPECT_EQ(file_time("A:\\DOC\\SUB\\X.TXT").time, stamp(1999, 3, 4, 5, 6).time);
  EXPECT_EQ(host_names("DOC/SUB"), "X.TXT");
}

TEST_F(CopyTest, ATargetWithoutItsBackslashNamesTheFileInTheParent) {
  // The source's name is put straight after the target as typed: B:\SAVE and X.TXT give
  // B:\SAVEX.TXT, though a directory SAVE exists. In the same way A:\DOC\X gives XX.TXT below.
  EXPECT_EQ(run("co A:\\DOC\\X.TXT B:\\SAVE"), Flow::next);
  EXPECT_EQ(fx.dir.read("BD/SAVEX.TXT"), "source text");
  EXPECT_EQ(host_names("BD/SAVE"), "");
  // In the source's own directory that is a copy under another name.
  EXPECT_EQ(run("co A:\\DOC\\X.TXT A:\\DOC\\X"), Flow::next) << messages();
  EXPECT_EQ(fx.dir.read("DOC/XX.TXT"), "source text");
  EXPECT_EQ(fx.dir.read("DOC/X.TXT"), "source text");
}

TEST_F(CopyTest, AReadOnlyTargetIsReplacedAndTheCopyHasTheSourcesAttributes) {
  fx.dir.write("BD/X.TXT", "old");
  set_attributes("B:\\X.TXT", dos::kReadOnly);
  set_attributes("A:\\DOC\\X.TXT", dos::kReadOnly | dos::kHidden | dos::kArchive);
  EXPECT_EQ(run("co A:\\DOC\\X.TXT B:\\"), Flow::next);
  EXPECT_EQ(fx.dir.read("BD/X.TXT"), "source text");
  // The whole attribute byte is compared, so it shows both that the old target's attributes are
  // gone and that Read-only was set without stopping the data from being written.
  EXPECT_EQ(attributes("B:\\X.TXT"), dos::kReadOnly | dos::kHidden | dos::kArchive);
  EXPECT_EQ(host_names("BD"), "SAVE X.TXT");
}

TEST_F(CopyTest, AnEmptySourceGivesAnEmptyTargetWithItsTime) {
  fx.dir.write("DOC/EMPTY.TXT", "");
  set_time("A:\\DOC\\EMPTY.TXT", stamp(2001, 2, 3));
  EXPECT_EQ(run("co A:\\DOC\\EMPTY.TXT B:\\"), Flow::next);
  EXPECT_EQ(fx.dir.read("BD/EMPTY.TXT"), "");
  EXPECT_EQ(file_time("B:\\EMPTY.TXT").date, stamp(2001, 2, 3).date);
}

TEST_F(CopyTest, TheCopiedEntryLosesItsMark) {
  start("A:\\DOC\\");
  // The mark is set by hand in the first pane's table. The command then names the file in lower
  // case, so the entry has to be found whatever the case.
  qx->file_table[0][index_of(0, "X.TXT")].attr |= kMarkBit;
  EXPECT_EQ(run("co A:\\DOC\\x.txt B:\\"), Flow::next);
  EXPECT_EQ(entry(0, "X.TXT").attr & kMarkBit, 0);
}

TEST_F(CopyTest, ACopyKeepsTheSourcesRealName) {
  fx.dir.write("DOC/long_file_name.txt", "long");
  start("A:\\DOC\\");
  // The command gives the short name, but the host must get the long one. The second copy finds
  // that file again and replaces it; a second file under the short name would show in the list.
  EXPECT_EQ(run("co A:\\DOC\\LO0354~1.TXT B:\\SAVE\\"), Flow::next);
  EXPECT_EQ(host_names("BD/SAVE"), "long_file_name.txt");
  fx.dir.write("DOC/long_file_name.txt", "longer");
  EXPECT_EQ(run("co A:\\DOC\\LO0354~1.TXT B:\\SAVE\\"), Flow::next);
  EXPECT_EQ(fx.dir.read("BD/SAVE/long_file_name.txt"), "longer");
  EXPECT_EQ(host_names("BD/SAVE"), "long_file_name.txt");
}

TEST_F(CopyTest, TheSameFileByAnotherWayIsRefusedLikeTheSameDirectory) {
  // C: is the same directory as A:\DOC; B:\SAVE\X.TXT a link to the source.
  fx.rebuild({{"QX_DRIVES", drives(";C=" + fx.host("DOC"))}});
  fs::create_symlink(fx.dir.path() / "DOC/X.TXT", fx.dir.path() / "BD/SAVE/X.TXT");
  fs::create_symlink(fx.dir.path() / "DOC", fx.dir.path() / "BD/LINKDOC");
  for (const char* line : {"co A:\\DOC\\X.TXT C:\\", "co A:\\DOC\\X.TXT B:\\SAVE\\",
                           "co A:\\DOC\\X.TXT B:\\LINKDOC\\", "mo A:\\DOC\\X.TXT C:\\"}) {
    start();
    EXPECT_EQ(run(line), Flow::drop_rest) << line;
    EXPECT_TRUE(says(msg::kMsgSameDirectory)) << line;
    // Writing the target first would empty the source here, since both are one file. The move is
    // in the list because it could also delete the only copy.
    EXPECT_EQ(fx.dir.read("DOC/X.TXT"), "source text") << line;
  }
  EXPECT_EQ(host_names("DOC"), "SUB X.TXT");
}

TEST_F(CopyTest, ALinkAtTheTargetIsNeitherFollowedNorReplaced) {
  fx.dir.write("OTHER.TXT", "other");
  fs::create_symlink(fx.dir.path() / "OTHER.TXT", fx.dir.path() / "BD/X.TXT");
  EXPECT_EQ(run("co A:\\DOC\\X.TXT B:\\"), Flow::drop_rest);
  EXPECT_TRUE(says(message(msg::kFmtOpenError, "B:\\X.TXT"))) << messages();
  // The link must still be a link and the file behind it unchanged: writing through it would alter
  // OTHER.TXT, and replacing it would lose the link.
  EXPECT_TRUE(fs::is_symlink(fx.dir.path() / "BD/X.TXT"));
  EXPECT_EQ(fx.dir.read("OTHER.TXT"), "other");
  EXPECT_EQ(host_names("BD"), "SAVE X.TXT");
}

TEST_F(CopyTest, WhereHiddenCannotBeHeldTheCopyGoesWithoutIt) {
  set_attributes("A:\\DOC\\X.TXT", dos::kHidden | dos::kReadOnly);
  FaultyDos plain(fx.environment({{"QX_DRIVES", drives()}}));
  // Hidden and System cannot be set on this disk. The copy still succeeds and keeps Read-only;
  // losing Hidden is no reason to drop the file.
  plain.unsupported_attributes = dos::kHidden | dos::kSystem;
  rebuild_on(plain, clock);
  EXPECT_EQ(run("co A:\\DOC\\X.TXT B:\\"), Flow::next);
  EXPECT_EQ(attributes("B:\\X.TXT"), dos::kReadOnly | dos::kArchive);
}

TEST_F(CopyTest, AFullDiskLeavesNoPartOfTheCopyAndTheOldTargetWhole) {
  fx.dir.write("DOC/BIG.BIN", std::string(3 << 20, 'b'));
  fx.dir.write("BD/BIG.BIN", "old target");
  // The disk fills after 1 MiB, copied in blocks; a copy in the kernel fails after 5 bytes.
  FaultyDos full(fx.environment({{"QX_DRIVES", drives()}}));
  // The source is 3 MiB, so the disk fills with a third of it written.
  full.disk_room = 1 << 20;
  FaultyDos kernel(fx.environment({{"QX_DRIVES", drives()}}));
  kernel.kernel_copy = true;
  kernel.disk_room = 5;
  for (dos::Dos* dos : {&full.table, &kernel.table}) {
    rebuild_on(*dos, clock);
    EXPECT_EQ(run("co A:\\DOC\\BIG.BIN B:\\"), Flow::drop_rest);
    EXPECT_TRUE(says(msg::kErrWrite)) << messages();
    // The old target survives and the list below has no further name, so a partial copy may
    // neither replace the target nor stay beside it.
    EXPECT_EQ(fx.dir.read("BD/BIG.BIN"), "old target");
    EXPECT_EQ(host_names("BD"), "BIG.BIN SAVE");
    EXPECT_EQ(fx.dir.read("DOC/BIG.BIN"), std::string(3 << 20, 'b'));
    // A move whose copy fails keeps its source.
    EXPECT_EQ(run("mo A:\\DOC\\BIG.BIN B:\\"), Flow::drop_rest);
    EXPECT_EQ(fx.dir.read("DOC/BIG.BIN").size(), 3u << 20);
  }
}

TEST_F(CopyTest, AReadThatFailsHalfWayIsAReadErrorAndAMoveKeepsItsSource) {
  fx.dir.write("DOC/BIG.BIN", std::string(3 << 20, 'b'));
  fx.dir.write("BD/BIG.BIN", "old target");
  for (const char* line : {"co A:\\DOC\\BIG.BIN B:\\", "mo A:\\DOC\\BIG.BIN B:\\"}) {
    // A source that cannot be read past 100 bytes, as a read that fails half-way.
    FaultyDos bad(fx.environment({{"QX_DRIVES", drives()}}));
    // Each line gets a FaultyDos of its own, so the copy and the move both meet the failure
    // afresh.
    bad.readable_bytes = 100;
    rebuild_on(bad, clock);
    EXPECT_EQ(run(line), Flow::drop_rest) << line;
    EXPECT_TRUE(says(msg::kErrRead)) << line << "\n" << messages();
    EXPECT_EQ(fx.dir.read("BD/BIG.BIN"), "old target") << line;
    EXPECT_EQ(host_names("BD"), "BIG.BIN SAVE") << line;
    EXPECT_EQ(fx.dir.read("DOC/BIG.BIN"), std::string(3 << 20, 'b')) << line;
  }
}

TEST_F(CopyTest, ALongCopyShowsItsProgressAndESCStopsIt) {
  fx.dir.write("DOC/BIG.BIN", std::string(40 << 20, 'b'));
  fx.dir.write("BD/BIG.BIN", "old target");
  // The clock moves on by itself, so progress falls due without the test waiting for real time.
  TickingClock ticking(300);
  rebuild_on(fx.dos, ticking);
  EXPECT_EQ(run("co A:\\DOC\\BIG.BIN B:\\SAVE\\"), Flow::next);
  EXPECT_EQ(fx.dir.read("BD/SAVE/BIG.BIN").size(), 40u << 20);
  // The progress text names the ESC key, so finding ESC here would mean that the line was left on
  // the screen.
  EXPECT_EQ(messages().find("ESC"), std::string::npos) << "erased at the end";

  // The key is queued before the command starts, so the copy finds it waiting. The target this
  // time is the old file in the root of B:, which has to outlive the stop.
  out.push_key(0x001B);  // ESC
  EXPECT_EQ(run("co A:\\DOC\\BIG.BIN B:\\"), Flow::drop_rest);
  EXPECT_TRUE(says(msg::kMsgStopped)) << messages();
  EXPECT_EQ(request, PostCommand::cancelled);
  EXPECT_EQ(fx.dir.read("BD/BIG.BIN"), "old target");
  EXPECT_EQ(host_names("BD"), "BIG.BIN SAVE");
}

TEST_F(CopyTest, TheProgressLineTellsTheBytesDoneAndTheTotal) {
  fx.dir.write("DOC/BIG.BIN", std::string(40 << 20, 'b'));
  LoggingConsole recording;
  TickingClock ticking(300);
  qx = std::make_unique<Qx>(fx.dos, recording, ticking);
  recording.text_mode_25();
  enter_message_area(recording);
  // copy_file is called directly, with no command line to echo, so the test prints the line
  // itself. The progress goes under it.
  recording.put_string("\r\nco A:\\DOC\\BIG.BIN B:\\");
  EXPECT_EQ(copy_file(*qx, "A:\\DOC\\BIG.BIN", "B:\\"), CopyResult::copied);
  // Without a redraw there is no element 0 for the checks below to read.
  ASSERT_FALSE(recording.shown.empty());
  // The line below the echoed command, from the first redraw on (the clock ticks 300 ms a read).
  const std::string line = message(msg::kFmtCopyProgress, 33554ul, 41943ul);
  EXPECT_EQ(recording.shown[0].substr(0, 21), "co A:\\DOC\\BIG.BIN B:\\");
  // Rows are 80 bytes with one byte between them, so the second row starts at 81. The numbers are
  // thousands of bytes, cut down: 40 MiB is 41943040 and gives 41943, and 33554 is 32 MiB done at
  // the first redraw.
  EXPECT_EQ(recording.shown[0].substr(81, line.size()), line);
  // Erased, and the echoed line is where it was.
  EXPECT_EQ(recording.row_bytes(24).find("co A:\\DOC\\BIG.BIN B:\\"), 0u);
  // All 80 columns have to be blank, so no end of a longer progress line may stay.
  EXPECT_EQ(recording.row_bytes(25), std::string(80, ' '));
}

}  // namespace
}  // namespace qx::test
