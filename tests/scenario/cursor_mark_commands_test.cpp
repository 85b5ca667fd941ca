// The command code, the cursor and view commands, and the marks.
#include <cstdio>

#include "command_test.hpp"
#include "core/messages.hpp"

namespace qx::test {
namespace {

// These tests look at how a command line is read before its command acts: which bytes pick the
// command, and where a comment is cut off.
class CommandCodes : public CommandTest {};

TEST_F(CommandCodes, OnlyTheFirstTwoBytesCountAndAnUnknownCodeLetsTheCommandGoOn) {
  s.fx.dir.write("DOC/A.TXT", "a");
  ASSERT_TRUE(start({"A:\\DOC\\"}));
  EXPECT_EQ(run("mxx"), Flow::next);  // runs as "mx"
  EXPECT_EQ(marked(0), "A.TXT");
  // run_lines gives nullopt when the program did not end, so the unknown word costs a message and
  // nothing more. The mark set by "mxx" is still there at this point, which lets "mr" prove by
  // clearing it that the second line ran.
  EXPECT_EQ(run_lines({"s", "mr"}), std::nullopt);  // a one-letter word matches nothing
  EXPECT_TRUE(screen_contains(s.con, "QX.KEYに変な内部コマンドがある"));
  EXPECT_EQ(marked(0), "");  // the next line still ran
}

TEST_F(CommandCodes, ALineIsEchoedWholeAndRunsWithoutItsComment) {
  s.fx.dir.mkdir("DOC");
  ASSERT_TRUE(start());
  EXPECT_EQ(run_lines({"di A:\\DOC\\ ;;the documents"}), std::nullopt);
  EXPECT_TRUE(screen_contains(s.con, "di A:\\DOC\\ ;;the documents"));
  // Had the comment stayed on the line, the blank and the ";;" text would have been part of the
  // argument; the exact path shows that both were dropped.
  EXPECT_STREQ(current().path, "A:\\DOC\\");
}

// The 40 files have the indexes 0 to 39, and the numbers in the case table below rest on that
// count. Change it and the expected ends of the list change too.
class CursorCommands : public CommandTest {
 protected:
  // LIST holds 40 files, EMPTY none.
  void SetUp() override {
    for (int i = 0; i < 40; ++i) {
      char name[16];
      std::snprintf(name, sizeof name, "LIST/F%02d.TXT", i);
      s.fx.dir.write(name, "x");
    }
    s.fx.dir.mkdir("EMPTY");
    ASSERT_TRUE(start({"A:\\LIST\\"}));
    ASSERT_EQ(current().entry_count, 40);
  }
};

TEST_F(CursorCommands, MoveTheCursorWithinTheList) {
  struct Case {
    const char* line;
    int cursor, top;            // before
    int want_cursor, want_top;  // after
  };
  // A page is 16 entries: "pu" goes from 30 to 14, and from 5 it stops at 0; "pd" from 30 would
  // reach 46 and stops at 39. Page moves leave the top as it was, even where the cursor lands
  // above it (14 with top 20), while "to" sets both to 0. For "ru" the limit is 40 - 2 = 38: top
  // 21 gives 37 and scrolls to 22, top 22 gives 38 and stays.
  const Case cases[] = {
      {"pd", 30, 20, 39, 20},
      {"pu", 30, 20, 14, 20},
      {"en", 30, 20, 39, 20},
      {"to", 30, 20, 0, 0},
      {"up", 30, 20, 29, 20},
      {"up", 0, 0, 0, 0},
      {"do", 30, 20, 31, 20},
      {"do", 39, 24, 39, 24},
      {"pu", 5, 0, 0, 0},
      {"pd", 30, 24, 39, 24},
      // "ru" scrolls while top + 16 stays below n - 2, and moves the cursor down anyway.
      {"ru", 30, 22, 31, 22},
      {"ru", 30, 21, 31, 22},
      {"ru", 39, 21, 39, 22},
      {"rd", 10, 5, 9, 4},
      {"rd", 0, 0, 0, 0},
      {"rd", 3, 0, 2, 0},
  };
  for (const Case& c : cases) {
    // Cursor and top are written straight into the pane, so no case depends on where the one
    // before it ended.
    current().cursor = static_cast<std::int16_t>(c.cursor);
    current().top = static_cast<std::int16_t>(c.top);
    EXPECT_EQ(run(c.line), Flow::next) << c.line;
    EXPECT_EQ(current().cursor, c.want_cursor) << c.line << " from " << c.cursor;
    EXPECT_EQ(current().top, c.want_top) << c.line << " from " << c.cursor;
  }
}

// With no entries the last index would be -1, so a command that stops at the last entry needs a
// lower bound of 0 as well.
TEST_F(CursorCommands, InAnEmptyPaneTheCursorStaysAtTheFirstSlot) {
  ASSERT_EQ(run("di A:\\EMPTY\\"), Flow::next);
  ASSERT_EQ(current().entry_count, 0);
  for (const char* line : {"en", "pd", "do", "ru", "up", "rd", "pu"}) {
    current().cursor = 0;
    EXPECT_EQ(run(line), Flow::next) << line;
    EXPECT_EQ(current().cursor, 0) << line;
  }
  // Here the cursor starts beyond the end of the list, and "pd" has to bring it back to 0 instead
  // of merely not moving it.
  current().cursor = 5;  // kept from before the pane became empty
  EXPECT_EQ(run("pd"), Flow::next);
  EXPECT_EQ(current().cursor, 0);
}

class MarkCommands : public CommandTest {
 protected:
  // In MARKS: two markable files (one read-only and hidden), a read-only hidden system file, a
  // directory; the root of drive A: has a volume label.
  void SetUp() override {
    // 1500 bytes against the single byte of RH.TXT, so that the total in KB drops visibly when
    // this file loses its mark.
    s.fx.dir.write("MARKS/PLAIN.TXT", std::string(1500, 'p'));
    s.fx.dir.write("MARKS/RH.TXT", "r");
    s.fx.dir.write("MARKS/RHS.SYS", "s");
    s.fx.dir.mkdir("MARKS/SUB");
    set_attributes("A:\\MARKS\\RH.TXT", dos::kReadOnly | dos::kHidden);
    set_attributes("A:\\MARKS\\RHS.SYS", dos::kReadOnly | dos::kHidden | dos::kSystem);
    // The label is handed over before the rebuild and the start; the volume label test looks for
    // it as an entry of the root.
    s.fx.extra_variables = {{"QX_LABELS", "A=MYDISK"}};
    s.fx.rebuild();
    ASSERT_TRUE(start({"A:\\MARKS\\"}));
    // Directories first, then system files, then the others.
    ASSERT_EQ(names(0), "SUB RHS.SYS PLAIN.TXT RH.TXT");
  }
  // Toggles the mark of the named entry through "m1". The index is looked up in pane 0 but the
  // cursor set is the current pane's, so pane 0 must be current and the name must exist: index_of
  // gives -1 otherwise.
  void mark_one(const std::string& name) {
    current().cursor = static_cast<std::int16_t>(index_of(0, name));
    ASSERT_EQ(run("m1"), Flow::next);
  }
};

TEST_F(MarkCommands, MarkOneTogglesOnlyMarkableEntries) {
  for (const char* name : {"SUB", "RHS.SYS"}) mark_one(name);
  EXPECT_EQ(marked(0), "");
  mark_one("RH.TXT");
  mark_one("PLAIN.TXT");
  // The names come in table order, not in the order of marking.
  EXPECT_EQ(marked(0), "PLAIN.TXT RH.TXT");
  EXPECT_EQ(s.qx->marked_count, 2);
  mark_one("PLAIN.TXT");
  EXPECT_EQ(marked(0), "RH.TXT");
  EXPECT_EQ(s.qx->marked_count, 1);
}

TEST_F(MarkCommands, MarkOneLeavesTheVolumeLabelAlone) {
  ASSERT_EQ(run("di A:\\"), Flow::next);
  const int label = index_of(0, "MYDISK");
  ASSERT_GE(label, 0);
  // Makes sure the entry found by name really is the label, since a plain file would make the test
  // below meaningless.
  ASSERT_EQ(s.qx->file_table[0][label].attr & dos::kVolumeLabel, dos::kVolumeLabel);
  current().cursor = static_cast<std::int16_t>(label);
  EXPECT_EQ(run("m1"), Flow::next);
  EXPECT_EQ(marked(0), "");
}

TEST_F(MarkCommands, MarkAllAndInvertTakeTheMarkableEntriesAndCountThem) {
  EXPECT_EQ(run("ms"), Flow::next);
  EXPECT_EQ(marked(0), "PLAIN.TXT RH.TXT");
  EXPECT_EQ(s.qx->marked_count, 2);
  const std::uint32_t both_kb = s.qx->marked_kb;
  EXPECT_GT(both_kb, 0u);
  // RH.TXT is already marked, so this takes its mark off and leaves PLAIN.TXT. "mx" then swaps the
  // two, and SUB and RHS.SYS stay unmarked although they were unmarked before.
  mark_one("RH.TXT");
  EXPECT_EQ(run("mx"), Flow::next);
  EXPECT_EQ(marked(0), "RH.TXT");
  EXPECT_EQ(s.qx->marked_count, 1);
  EXPECT_LT(s.qx->marked_kb, both_kb);
}

TEST_F(MarkCommands, ResetClearsEveryMarkEvenOnEntriesThatCannotBeMarked) {
  // The bits are set directly because "m1" refuses SUB and RHS.SYS. The totals are filled in by
  // hand too, so the zeros below can only come from "mr".
  for (int i = 0; i < current().entry_count; ++i) s.qx->file_table[0][i].attr |= kMarkBit;
  s.qx->marked_count = 4;
  s.qx->marked_kb = 9;
  EXPECT_EQ(run("mr"), Flow::next);
  EXPECT_EQ(marked(0), "");
  EXPECT_EQ(s.qx->marked_count, 0);
  EXPECT_EQ(s.qx->marked_kb, 0u);
  EXPECT_EQ(s.qx->file_table[0][index_of(0, "SUB")].attr & kMarkBit, 0);
}

// Pane 0 shows L, pane 1 shows R. SAME has equal date and time on both sides; NEW and OLD
// differ in date, LATER only in time; ONLY is in L alone; SYS (system) and SUB (directory) are
// on both sides and never take part.
class CompareMark : public CommandTest {
 protected:
  void SetUp() override {
    struct File {
      const char* name;
      Stamp left, right;
    };
    // SYS.TXT is newer on the left on purpose: if system files were compared, it would turn up
    // under "cm N". LATER.TXT differs by one minute on the same day, so comparing dates alone
    // would miss it.
    const File files[] = {
        {"SAME.TXT", stamp(1994, 3, 1), stamp(1994, 3, 1)},
        {"NEW.TXT", stamp(1994, 3, 1), stamp(1994, 2, 28)},
        {"OLD.TXT", stamp(1994, 2, 28), stamp(1994, 3, 1)},
        {"LATER.TXT", stamp(1994, 3, 1, 12, 1), stamp(1994, 3, 1, 12, 0)},
        {"SYS.TXT", stamp(1994, 3, 1), stamp(1994, 1, 1)},
    };
    for (const File& f : files) {
      for (const char* side : {"L", "R"}) {
        const std::string dos_path = std::string("A:\\") + side + "\\" + f.name;
        s.fx.dir.write(std::string(side) + "/" + f.name, "x");
        set_time(dos_path.c_str(), side[0] == 'L' ? f.left : f.right);
      }
    }
    s.fx.dir.write("L/ONLY.TXT", "x");
    s.fx.dir.write("R/RONLY.TXT", "x");
    s.fx.dir.mkdir("L/SUB");
    s.fx.dir.mkdir("R/SUB");
    s.fx.dir.mkdir("EMPTY");
    set_attributes("A:\\L\\SYS.TXT", dos::kSystem);
    set_attributes("A:\\R\\SYS.TXT", dos::kSystem);
    // The panes are read at the start, so files, times and attributes must all be in place by now.
    ASSERT_TRUE(start({"A:\\L\\", "A:\\R\\"}));
  }
};

TEST_F(CompareMark, MarksByTheModeLetterInEitherCase) {
  struct Case {
    const char* line;
    const char* marked;
  };
  const Case cases[] = {
      {"cm E", "LATER.TXT NEW.TXT OLD.TXT SAME.TXT"},
      {"cm N", "LATER.TXT NEW.TXT"},  // equal dates and times are not newer
      {"cm O", "OLD.TXT"},            // nor older
      {"cm U", "ONLY.TXT"},
      {"cm e", "LATER.TXT NEW.TXT OLD.TXT SAME.TXT"},
      {"cm n", "LATER.TXT NEW.TXT"},
      {"cm uniq", "ONLY.TXT"},  // only the first byte counts
      {"cm X", ""},
      {"cm", ""},
  };
  for (const Case& c : cases) {
    // "cm" adds to the marks already there, so each case has to begin without any.
    ASSERT_EQ(run("mr"), Flow::next);
    EXPECT_EQ(run(c.line), Flow::next) << c.line;
    EXPECT_EQ(marked(0), c.marked) << c.line;
    EXPECT_EQ(marked(1), "") << c.line;
  }
}

TEST_F(CompareMark, MarksAlreadySetStayAndTheTotalsAreCounted) {
  current().cursor = static_cast<std::int16_t>(index_of(0, "ONLY.TXT"));
  ASSERT_EQ(run("m1"), Flow::next);
  EXPECT_EQ(run("cm O"), Flow::next);
  EXPECT_EQ(marked(0), "OLD.TXT ONLY.TXT");
  EXPECT_EQ(s.qx->marked_count, 2);
  // A wrong count is planted; "Q" marks nothing, yet the total comes back as 2, the marks really
  // set.
  s.qx->marked_count = 7;  // any mode letter counts again
  EXPECT_EQ(run("cm Q"), Flow::next);
  EXPECT_EQ(s.qx->marked_count, 2);
}

TEST_F(CompareMark, AnEmptyOtherPaneMarksEveryComparedEntryOnlyInModeU) {
  // "ud" changes the directory of the other pane, and pane 0 keeps showing L.
  ASSERT_EQ(run("ud A:\\EMPTY\\"), Flow::next);
  ASSERT_EQ(pane(1).entry_count, 0);
  for (const char* line : {"cm E", "cm N", "cm O"}) {
    EXPECT_EQ(run(line), Flow::next);
    EXPECT_EQ(marked(0), "") << line;
  }
  EXPECT_EQ(run("cm U"), Flow::next);
  // Without a partner on the other side, the files that had one before now count as unique;
  // SYS.TXT and SUB are still left out.
  EXPECT_EQ(marked(0), "LATER.TXT NEW.TXT OLD.TXT ONLY.TXT SAME.TXT");
}

}  // namespace
}  // namespace qx::test
