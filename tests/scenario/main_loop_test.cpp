// The main loop: the quit key, the idle header scan, the idle key, and the wait that keeps an
// idle qx from using the processor.
#include <gtest/gtest.h>

#include <algorithm>

#include "console/keyboard_layout.hpp"
#include "core/exits.hpp"
#include "support/scenario.hpp"

namespace qx::test {
namespace {

constexpr std::uint16_t kQKey = 16 << 8;

TEST(MainLoop, CtrlQQuitsAtOnceButShiftCtrlQIsAnOrdinaryKey) {
  Scenario s;
  ASSERT_TRUE(s.start());
  s.con.push_key(kQKey | 0x11, kCtrlBit | kShiftBit);
  s.con.push_key(kQKey | 0x11, kCtrlBit);
  EXPECT_EQ(s.pass(), Pass::key);
  EXPECT_EQ(s.qx->current_key, 0x1110);
  EXPECT_FALSE(s.exit_code);
  EXPECT_EQ(s.pass(), std::nullopt);
  EXPECT_EQ(s.exit_code, kExitNormal);
}

// The terminal's suspend character (here CTRL+Z) suspends qx unless the key file binds it, in
// which case its row runs; another key, or a console without one, never suspends.
TEST(MainLoop, TheSuspendCharacterSuspendsUnlessTheKeyFileBindsIt) {
  const std::uint16_t ctrl_z =
      static_cast<std::uint16_t>(keys::key_for_character('z')->scan << 8 | 0x1A);
  struct Case {
    const char* what;
    const char* key_file;
    KeyEvent suspend_key;
    int suspends;
  };
  const Case cases[] = {
      {"unbound", "A\t*\tzz a\r\n", {ctrl_z, kCtrlBit}, 1},
      {"bound by the key file", "^Z\t*\tzz bound\r\n", {ctrl_z, kCtrlBit}, 0},
      {"no suspend character", "A\t*\tzz a\r\n", {}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Scenario s;
    s.fx.dir.write("QX.KEY", c.key_file);
    s.con.set_suspend_key(c.suspend_key);
    ASSERT_TRUE(s.start());
    s.con.push_key(ctrl_z, kCtrlBit);
    EXPECT_EQ(s.pass(), Pass::key);
    EXPECT_EQ(s.con.suspends, c.suspends);
    EXPECT_FALSE(s.exit_code);
    const bool row_ran = s.row(25).find("zz bound") != std::string::npos;
    EXPECT_EQ(row_ran, std::string_view(c.what) == "bound by the key file") << s.row(25);
  }
}

TEST(MainLoop, HeldModifiersWithoutAKeyGoIntoTheKeyCode) {
  Scenario s;
  ASSERT_TRUE(s.start());
  s.con.push_shift(kShiftBit);
  s.pass();
  EXPECT_EQ(s.qx->current_key, kShiftKeyBit);
}

TEST(MainLoop, IdleScanExtractsTheCursorEntryFirstWithoutWaiting) {
  Scenario s;
  s.fx.dir.write("A.TXT", "first file\r\n");
  s.fx.dir.write("B.TXT", "second file\r\n");
  ASSERT_TRUE(s.start());
  // TMP\, A.TXT, B.TXT, QX.EXT, QX.KEY: directories first, then names in order.
  ASSERT_STREQ(s.qx->file_table[0][1].name, "A");
  ASSERT_STREQ(s.qx->file_table[0][2].name, "B");
  s.qx->pane[0].cursor = 2;
  EXPECT_EQ(s.pass(), Pass::header_step);
  EXPECT_STREQ(s.qx->header_cache[2].data(), "second file ");  // the line end became a blank
  EXPECT_EQ(s.qx->header_cache[1][0], '\0');
  EXPECT_TRUE(s.idle_waits.empty() || s.idle_waits.back() == 0);
  s.run_passes(6);
  EXPECT_STREQ(s.qx->header_cache[1].data(), "first file ");
}

// An idle pass draws what changes by itself and nothing else: the clock's digits and the row
// of a header the scan filled. A cell painted into the list stays until a key, or other shift
// keys held, bring the whole list back.
TEST(MainLoop, AnIdlePassDrawsOnlyTheClockAndAFilledHeader) {
  Scenario s;
  s.fx.dir.write("A.TXT", "first file\r\n");
  ASSERT_TRUE(s.start());
  ASSERT_STREQ(s.qx->file_table[0][1].name, "A");
  s.run_passes(8);  // every header extracted
  ASSERT_STREQ(s.qx->header_cache[1].data(), "first file ");
  const auto paint = [&s] {
    s.con.set_window(1, 1, kScreenColumns, kScreenRows);
    s.con.goto_xy(40, 15);  // a blank row below the entries
    s.con.put_char('#');
  };
  const auto painted = [&s] { return s.row(15).find('#') != std::string::npos; };
  paint();
  const std::string clock = s.row(1);
  EXPECT_EQ(s.pass(), Pass::header_step);
  EXPECT_EQ(s.pass(), Pass::header_step);
  EXPECT_TRUE(painted());
  EXPECT_NE(s.row(1), clock);  // the waits moved the clock on

  s.qx->header_cache[1][0] = '\0';  // the header of A.TXT is to be made again
  EXPECT_EQ(s.pass(), Pass::header_step);
  EXPECT_NE(s.row(5).find("first file"), std::string::npos) << s.row(5);
  EXPECT_TRUE(painted());

  s.con.push_shift(kShiftBit);  // other help rows
  s.pass();
  s.pass();
  EXPECT_FALSE(painted());
  paint();
  s.con.push_key(kQKey | 'q');  // an unbound key
  s.pass();
  s.pass();
  EXPECT_FALSE(painted());
}

TEST(MainLoop, AnIdlePassWithNothingToDoWaitsForTheNextSecond) {
  struct Case {
    const char* what;
    std::vector<std::string> words;
    bool directories_only;
  };
  const Case cases[] = {
      {"every header extracted", {}, false},
      {"header column one wide", {"-oUST"}, false},
      {"directories only", {"A:\\DIRS\\"}, true},
  };
  for (const Case& c : cases) {
    Scenario s;
    s.fx.dir.mkdir("DIRS/ONE");
    s.fx.dir.mkdir("DIRS/TWO");
    s.clock.set({2026, 12, 20, 10, 0, 0, 250});
    ASSERT_TRUE(s.start(c.words)) << c.what;
    s.run_passes(20);  // the two configuration files get their headers first
    ASSERT_FALSE(s.idle_waits.empty()) << c.what;
    EXPECT_GT(s.idle_waits.back(), 0) << c.what;
    EXPECT_LE(s.idle_waits.back(), 1000) << c.what;
  }
}

TEST(MainLoop, IdleKeyIsRaisedAfterThreeMinuteChangesAndStopsTheScan) {
  Scenario s;
  s.clock.set({2026, 12, 20, 10, 0, 30, 0});
  ASSERT_TRUE(s.start());
  // The clock's minute changes at 10:01, 10:02 and 10:03; the idle key comes on the first
  // pass that draws the clock after the third change.
  std::optional<Pass> p;
  for (int passes = 0; passes < 2000; ++passes) {
    const int minute_drawn = s.clock.now().minute;
    p = s.pass();
    if (p == Pass::idle_key) {
      EXPECT_EQ(minute_drawn, 3);
      break;
    }
    ASSERT_LE(minute_drawn, 3);
  }
  ASSERT_EQ(p, Pass::idle_key);
  EXPECT_EQ(s.qx->current_key, kIdleKey);
  // Unbound: it is raised on every idle pass, and the passes still wait.
  s.fx.dir.write("NEW.TXT", "text");
  s.idle_waits.clear();
  for (int i = 0; i < 3; ++i) EXPECT_EQ(s.pass(), Pass::idle_key);
  EXPECT_TRUE(std::all_of(s.idle_waits.begin(), s.idle_waits.end(), [](int w) { return w > 0; }));
  // A key starts the count again.
  s.con.push_key(keys::kSpace << 8 | ' ');
  EXPECT_EQ(s.pass(), Pass::key);
  EXPECT_EQ(s.qx->idle_minutes, 0);
  EXPECT_EQ(s.pass(), Pass::header_step);
}

}  // namespace
}  // namespace qx::test
