// Key dispatch in the whole program: the row of a key that fits the cursor entry, the start
// and idle keys, what is drawn afterwards, and the report of the last program's end.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "app/dispatch.hpp"
#include "console/keyboard_layout.hpp"
#include "dos/errors.hpp"
#include "panes/reader.hpp"
#include "support/scenario.hpp"

namespace qx::test {
namespace {

// Key codes (scan codes) of the letter keys bound below.
constexpr std::uint16_t kA = 29, kB = 45, kC = 43, kD = 31, kE = 18, kF = 32;

// The rows, numbered as they are stored.
constexpr char kKeyFile[] =
    "A\t.DOC\tzz doc\r\n"  // 0
    "\t*\tzz star\r\n"     // 1
    "B\t.\tzz noext\r\n"   // 2
    "C\t\\\tzz dir\r\n"    // 3
    "\t_\tzz marked\r\n"   // 4
    "D\t.XYZ\tzz xyz\r\n"  // 5
    "\t\tzz further\r\n"   // 6
    "E\t_\tzz m\r\n"       // 7
    "\t\\\tzz d\r\n"       // 8
    "\t.TXT\tzz t\r\n"     // 9
    "\t*\tzz always\r\n";  // 10

class Dispatch : public ::testing::Test {
 protected:
  Dispatch() {
    s.fx.dir.write("QX.KEY", kKeyFile);
    for (const char* name : {"README", "README.DOC", "README.TXT", "FILE.XYZ"}) {
      s.fx.dir.write(name, "text\r\n");
    }
    s.fx.dir.mkdir("ARC.DOC");
    s.fx.rebuild({{"QX_LABELS", "A=MYDISK"}});
  }
  void start() { ASSERT_TRUE(s.start()); }
  void cursor_on(const std::string& name) {
    const PaneState& p = s.qx->pane[s.qx->current_pane];
    for (int i = 0; i < p.entry_count; ++i) {
      const FileEntry& e = s.qx->file_table[s.qx->current_pane][i];
      if (std::string(e.name) + e.ext == name) {
        s.qx->pane[s.qx->current_pane].cursor = static_cast<std::int16_t>(i);
        return;
      }
    }
    ADD_FAILURE() << "no entry " << name;
  }
  std::optional<int> choice(std::uint16_t key_code) { return choose_binding(*s.qx, key_code); }
  // Rows 23-25, the message area.
  std::string message_area() const { return s.row(23) + "\n" + s.row(24) + "\n" + s.row(25); }
  bool message_area_shows(const std::string& utf8) const {
    return message_area().find(utf8) != std::string::npos;
  }
  // One pass of the main loop with the key of scan code `scan` pressed.
  void press(std::uint16_t scan) {
    s.con.push_key(static_cast<std::uint16_t>(scan << 8));
    ASSERT_EQ(s.pass(), Pass::key);
  }
  Scenario s;
};

TEST_F(Dispatch, TheFirstRowWhoseConditionFitsTheCursorEntry) {
  start();
  struct Case {
    std::uint16_t key;
    const char* entry;
    std::optional<int> row;
  };
  const Case cases[] = {
      {kA, "README.DOC", 0}, {kA, "README.TXT", 1},   // a .DOC row followed by a "*" row
      {kA, "ARC.DOC", 0},                             // a directory with the extension fits
      {kB, "README", 2},     {kB, "README.DOC", {}},  // the empty condition: no dot
      {kB, "MYDISK", {}},                             // not a volume label without a dot
      {kC, "ARC.DOC", 3},    {kC, "README", {}},     {kD, "FILE.XYZ", 5},
      {kD, "README", {}},  // a TAB row is never chosen by itself
      {kE, "README.TXT", 9}, {kE, "ARC.DOC", 8},     {kE, "README", 10},
  };
  for (const Case& c : cases) {
    cursor_on(c.entry);
    EXPECT_EQ(choice(c.key), c.row) << c.key << " on " << c.entry;
  }
  cursor_on("README");
  s.qx->file_table[0][s.qx->pane[0].cursor].attr |= kMarkBit;
  s.qx->marked_count = 1;
  EXPECT_EQ(choice(kC), 4);
  EXPECT_EQ(choice(kE), 7);
}

TEST_F(Dispatch, OnAnEmptyPaneOnlyAStarRowIsChosen) {
  start();
  std::strcpy(s.qx->pane[0].mask, "NONE.*");
  read_pane(*s.qx, 0);
  ASSERT_EQ(s.qx->pane[0].entry_count, 0);
  s.qx->marked_count = 1;  // even with marks counted, "_" is not tested on an empty pane
  EXPECT_EQ(choice(kE), 10);
  EXPECT_EQ(choice(kA), 1);
  EXPECT_EQ(choice(kC), std::nullopt);
}

TEST_F(Dispatch, AChosenRowRunsWithTheTabRowsAfterIt) {
  start();
  cursor_on("FILE.XYZ");
  press(kD);
  EXPECT_TRUE(message_area_shows("zz xyz")) << message_area();
  EXPECT_TRUE(message_area_shows("zz further")) << message_area();
  EXPECT_EQ(s.qx->com_buf.line_count, 2);
}

TEST_F(Dispatch, AKeyWithoutRowsDrawsNothingAFailedChoiceRedrawsTheTitle) {
  start();
  s.qx->idle_minutes = 2;
  dispatch_key(*s.qx, kF);
  EXPECT_EQ(s.qx->idle_minutes, 2);  // no title redraw, no end of a command
  cursor_on("README");
  dispatch_key(*s.qx, kD);
  EXPECT_EQ(s.qx->idle_minutes, 0);
  EXPECT_EQ(s.qx->com_buf.line_count, 0);
}

TEST_F(Dispatch, ACancelledEditClearsTheScreenAndRedrawsTheTitle) {
  s.fx.dir.write("QX.KEY", "A\t*\tre $C $i\r\n");
  start();
  cursor_on("README.TXT");
  s.con.push_key(keys::kEsc << 8 | 0x1B);
  s.qx->idle_minutes = 2;
  press(kA);
  EXPECT_EQ(s.qx->idle_minutes, 0);
  EXPECT_EQ(message_area(), "\n\n");  // cleared, and nothing ran
  EXPECT_EQ(s.row(1).rfind("qx ", 0), 0u);
}

TEST_F(Dispatch, ReportOfTheLastProgram) {
  s.fx.dir.write("QX.KEY", "A\t*\tzz\r\n");
  start();
  struct Case {
    std::int16_t status;
    std::int16_t error;
    std::string report;
  };
  const Case cases[] = {
      {0, 0, ""},
      {3, 0, " 終了ステータス:3"},
      {0x103, 0, " 終了ステータス:259"},  // the whole return code word
      {-1, 2, "プログラム 'TOOL' が PATH の通ったﾃﾞｨﾚｸﾄﾘに在りません！"},
      {-1, 5, " 実行出来ませんでした: " + std::string(dos::error_text(5))},
  };
  for (const Case& c : cases) {
    // The key's command echoes its line; a command that ran a program leaves these and asks
    // for the end after a program.
    dispatch_key(*s.qx, kA);
    s.qx->last_exit_status = c.status;
    s.qx->last_start_error = c.error;
    std::strcpy(s.qx->last_program_name.data(), "TOOL");
    end_command(*s.qx, PostCommand::program_ran);
    // The screen was cleared and redrawn (the echo is gone), the report written at the start
    // of the message area's last row; the failed start's line ends with a new line.
    EXPECT_EQ(message_area(), c.error == 5 ? "\n" + c.report + "\n" : "\n\n" + c.report);
  }
}

TEST_F(Dispatch, TheStartKeyRunsOnlyAStarRow) {
  s.fx.dir.write("QX.KEY", "[ST]\t.KEY\tzz never\r\n\t*\tzz start\r\n");
  start();
  EXPECT_TRUE(message_area_shows("zz start")) << message_area();
  EXPECT_FALSE(message_area_shows("zz never")) << message_area();
  EXPECT_EQ(s.row(3).substr(0, 6), "A:\\*.*");  // the panes were read and drawn afterwards
}

TEST_F(Dispatch, TheIdleKeyRunsItsRowAndTheCountStartsAgain) {
  s.fx.dir.write("QX.KEY", "[SC]\t*\tzz idle\r\n");
  start();
  s.qx->idle_minutes = 3;
  EXPECT_EQ(s.pass(), Pass::idle_key);
  EXPECT_TRUE(message_area_shows("zz idle")) << message_area();
  EXPECT_EQ(s.qx->idle_minutes, 0);
  EXPECT_EQ(s.pass(), Pass::header_step);
}

}  // namespace
}  // namespace qx::test
