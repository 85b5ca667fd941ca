// The terminal backend seen from a real terminal emulator: console_demo draws through it in a
// pseudo-terminal, and what libvterm shows is read back cell for cell.
#include <gtest/gtest.h>
#include <signal.h>

#include <cstdio>
#include <string>

#include "e2e/harness/pty_terminal.hpp"

namespace qx::e2e {
namespace {

PtyTerminal::Options size(int columns, int rows) {
  PtyTerminal::Options options;
  options.columns = columns;
  options.rows = rows;
  return options;
}

// Builds the argument list that PtyTerminal starts: the demo program, the mode naming the scene it
// plays, and a fixed ESC timeout shared by the tests here.
std::vector<std::string> demo(const std::string& mode) {
  return {bin_path("console_demo"), mode, "--esc-timeout", "40"};
}

// Palette index that libvterm shows for a console colour (IBM order to ANSI, 8-15 bright).
int palette_of(int colour) {
  // The two orders swap the bits for red and blue: console colour 1 gives 4 and 4 gives 1, while
  // 0, 2, 5 and 7 keep their number. Bit 3 passes through as brightness, so colour 12 gives 8 +
  // kAnsi[4] = 9.
  constexpr int kAnsi[8] = {0, 4, 2, 6, 1, 5, 3, 7};
  return (colour & 8) + kAnsi[colour & 7];
}

// GoogleTest builds a new fixture for each TEST_F, so each test has its own console_demo process
// and terminal. A test may therefore send keys or end the program without disturbing the others.
class DrawScreen : public ::testing::Test {
 protected:
  // The cursor is placed last, when the whole screen has been drawn.
  void SetUp() override {
    // A fatal failure here makes GoogleTest skip the test body, so no test reads cells from a
    // half-drawn screen.
    ASSERT_TRUE(term.wait_until([&] {
      return term.cursor_row() == 12 && term.cursor_column() == 10 && term.cursor_visible();
    }));
  }
  PtyTerminal term{demo("draw")};
};

TEST_F(DrawScreen, ColoursInConsoleOrder) {
  for (int colour = 0; colour < 16; ++colour) {
    // Columns count from 1 and labels start five apart, so colour 15 is at column 76 and its three
    // characters end at 78, within the row.
    const ScreenCell c = term.cell(1 + colour * 5, 1);
    EXPECT_EQ(c.text, "C") << colour;
    EXPECT_EQ(c.fg, palette_of(colour)) << colour;
    EXPECT_EQ(c.bg, 0) << colour;  // on the PC-9801's black, whatever the terminal's
    EXPECT_FALSE(c.bold || c.underline || c.blink || c.reverse) << colour;
  }
  EXPECT_EQ(term.row(1).substr(0, 13), "C00  C01  C02");
}

TEST_F(DrawScreen, AttributeFlags) {
  struct Case {
    int column;
    const char* text;
    int fg;
    bool blink, reverse, underline;
  };
  // In the attribute words, 0x100 is blink, 0x200 reverse and 0x400 underline, with the colour in
  // the low byte. 0x70E has all three flags and colour 14, which palette_of would turn into 8 + 3
  // = 11.
  const Case cases[] = {
      {1, "B", 7, true, false, false},   // 0x107
      {7, "R", 7, false, true, false},   // 0x207
      {15, "U", 7, false, false, true},  // 0x407
      {21, "A", 11, true, true, true},   // 0x70E
      {25, "T", 6, false, false, true},  // 0x403: cyan, underlined
  };
  for (const Case& k : cases) {
    const ScreenCell c = term.cell(k.column, 2);
    EXPECT_EQ(c.text, k.text) << k.column;
    EXPECT_EQ(c.fg, k.fg) << k.column;
    EXPECT_EQ(c.blink, k.blink) << k.column;
    EXPECT_EQ(c.reverse, k.reverse) << k.column;
    EXPECT_EQ(c.underline, k.underline) << k.column;
  }
}

TEST_F(DrawScreen, ShiftJisTextCellForCell) {
  EXPECT_EQ(term.row(3), "日本語ﾃｷｽﾄと漢字");
  // One entry per column: a wide character fills two cells, its text in the first and an empty
  // string in the second. The half-width kana take columns 7 to 10, one cell each.
  const char* expected[] = {"日", "", "本", "", "語", "", "ﾃ", "ｷ", "ｽ", "ﾄ", "と", "", "漢", ""};
  for (int column = 1; column <= 14; ++column) {
    const ScreenCell c = term.cell(column, 3);
    EXPECT_EQ(c.text, expected[column - 1]) << column;
    if (!c.text.empty()) {
      EXPECT_EQ(c.width, column <= 6 || column >= 11 ? 2 : 1) << column;
    }
  }
}

TEST_F(DrawScreen, WideCharacterAtTheRightEdgeGoesToTheNextLine) {
  // Only column 80 is left after the A, too narrow for a two-cell character. It stays blank and
  // the whole character moves to the start of row 5 instead of being split.
  EXPECT_EQ(term.cell(79, 4).text, "A");
  EXPECT_EQ(term.cell(80, 4).text, " ");
  EXPECT_EQ(term.cell(1, 5).text, "漢");
  EXPECT_EQ(term.cell(1, 5).width, 2);
}

TEST_F(DrawScreen, UndecodableBytesShowThePlaceholder) {
  EXPECT_EQ(term.row(6), "\u2370\u2370\u2370\u3013");  // three bytes, then one pair
}

TEST_F(DrawScreen, ControlBytesAreVisibleSymbols) {
  // Unicode's control pictures lie at U+2400 plus the control code, so 1F shows as U+241F. DEL
  // (7F) falls outside that run and has U+2421.
  EXPECT_EQ(term.row(7), "\u2400\u2401\u241F\u2421");
}

TEST_F(DrawScreen, VerticalLineIsAThinBar) {
  EXPECT_EQ(term.cell(1, 8).text, "\uFFE8");
  EXPECT_EQ(term.cell(1, 8).fg, palette_of(3));
  // The X directly after it shows that the bar takes one cell, not two.
  EXPECT_EQ(term.cell(2, 8).text, "X");
}

// The x replaces the second cell of a wide character in columns 1 and 2. The orphaned first cell
// must turn blank, and the neighbour at column 3 must stay whole.
TEST_F(DrawScreen, HalfOverwrittenWideCharacterLeavesABlank) { EXPECT_EQ(term.row(9), " x本"); }

TEST_F(DrawScreen, CursorPositionAndShape) {
  EXPECT_TRUE(term.alternate_screen());
  EXPECT_TRUE(term.wait_until([&] { return term.cursor_row() == 12; }));
  EXPECT_EQ(term.cursor_column(), 10);
  EXPECT_TRUE(term.cursor_visible());
  EXPECT_EQ(term.cursor_shape(), 2);  // underline
}

TEST_F(DrawScreen, RawModeWithoutEcho) {
  const termios t = term.modes();
  // With ISIG off, CTRL+C arrives as a byte instead of raising a signal; with IXON off, CTRL+S and
  // CTRL+Q reach the program instead of pausing and resuming output.
  EXPECT_EQ(t.c_lflag & (ECHO | ICANON | ISIG), 0u);
  EXPECT_EQ(t.c_iflag & IXON, 0u);
}

// Fifty passes that draw the same screen again write nothing: only the marker that changes
// after them reaches the terminal.
TEST_F(DrawScreen, IdleRedrawWritesNothing) {
  term.send("i");
  ASSERT_TRUE(term.wait_for_text("IDLE START"));
  // The cursor returns to row 12 after the marker is drawn. Counting earlier could charge the rest
  // of that drawing to the idle passes.
  ASSERT_TRUE(term.wait_until([&] { return term.cursor_row() == 12; }));
  const std::uint64_t before = term.bytes_received();
  term.send("g");
  ASSERT_TRUE(term.wait_for_text("IDLE DONE"));
  // The limit leaves room for the nine characters of the marker and a few escape sequences, but
  // not for redrawing even one full row of 80 cells.
  EXPECT_LT(term.bytes_received() - before, 40u);
}

TEST_F(DrawScreen, QuitLeavesTheTerminalAsFound) {
  term.send("q");
  const ExitStatus status = term.wait_exit();
  EXPECT_TRUE(status.exited);
  EXPECT_EQ(status.code, 0);
  EXPECT_FALSE(term.alternate_screen());
  EXPECT_TRUE(term.cursor_visible());
  EXPECT_NE(term.modes().c_lflag & ECHO, 0u);
}

TEST(TerminalEnd, SignalsRestoreTheTerminal) {
  for (int sig : {SIGTERM, SIGHUP, SIGINT, SIGSEGV, SIGABRT}) {
    PtyTerminal term(demo("draw"));
    ASSERT_TRUE(term.wait_for_text("C15")) << sig;
    term.signal(sig);
    const ExitStatus status = term.wait_exit();
    // The program must die of the signal itself once the terminal is restored, not turn it into an
    // exit code, so that its parent still sees the real cause.
    EXPECT_FALSE(status.exited) << sig;
    EXPECT_EQ(status.signal, sig);
    EXPECT_FALSE(term.alternate_screen()) << sig;
    EXPECT_TRUE(term.cursor_visible()) << sig;
    const termios t = term.modes();
    EXPECT_NE(t.c_lflag & ECHO, 0u) << sig;
    EXPECT_NE(t.c_lflag & ICANON, 0u) << sig;
  }
}

TEST(TerminalEnd, LastMessageLinesStayOnTheNormalScreen) {
  PtyTerminal term(demo("message"));
  const ExitStatus status = term.wait_exit();
  EXPECT_TRUE(status.exited);
  EXPECT_EQ(status.code, 3);
  EXPECT_FALSE(term.alternate_screen());
  EXPECT_EQ(term.row(1), "エラー :テスト");
  EXPECT_EQ(term.row(2), "");
  EXPECT_EQ(term.row(3), "console_demo を終了しました。");
  EXPECT_EQ(term.screen_text().find("PROGRAM SCREEN"), std::string::npos);
}

TEST(TerminalOpen, FailsCleanlyWithoutATerminal) {
  // Input comes from /dev/null and both output streams go into a pipe, so none of the three is a
  // terminal. The shell reports the status of cat, the last command, so the test judges the output
  // alone.
  const std::string command = bin_path("console_demo") + " draw </dev/null 2>&1 | cat";
  FILE* pipe = ::popen(command.c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  std::string output;
  char buffer[256];
  while (std::fgets(buffer, sizeof buffer, pipe)) output += buffer;
  ::pclose(pipe);
  // Searching backwards from position 0 can match only at the start, so this is a prefix test: the
  // error message must come first, with nothing before it.
  EXPECT_EQ(output.rfind("console_demo: ", 0), 0u) << output;
  EXPECT_EQ(output.find('\x1b'), std::string::npos);
}

TEST(TerminalSize, TooSmallShowsAMessageThenRedrawsWhenLargeEnough) {
  PtyTerminal term(demo("draw"), size(60, 20));
  ASSERT_TRUE(term.wait_for_text("60x20"));
  EXPECT_EQ(term.screen_text().find("C15"), std::string::npos);
  term.resize(80, 25);
  ASSERT_TRUE(term.wait_for_text("C15"));
  EXPECT_EQ(term.screen_text().find("60x20"), std::string::npos);
  EXPECT_EQ(term.row(3), "日本語ﾃｷｽﾄと漢字");
  // One column fewer than the size just accepted, with the rows unchanged, pins the minimum width
  // at exactly 80.
  term.resize(79, 25);
  ASSERT_TRUE(term.wait_for_text("79x25"));
}

TEST(TerminalSurfaces, UserScreenIsWrittenThroughAndProgramScreenComesBack) {
  PtyTerminal term(demo("user"));
  ASSERT_TRUE(term.wait_for_text("red text"));
  EXPECT_FALSE(term.alternate_screen());
  EXPECT_EQ(term.row(1), "ユーザー画面");
  EXPECT_EQ(term.cell(1, 2).fg, palette_of(4));
  EXPECT_EQ(term.cell(1, 2).bg, -1);  // the terminal's own background on its normal screen
  const termios t = term.modes();
  EXPECT_EQ(t.c_lflag & (ECHO | ICANON), 0u);  // keys raw on the user screen too
  term.send(" ");
  ASSERT_TRUE(term.wait_for_text("PROGRAM SCREEN"));
  EXPECT_TRUE(term.alternate_screen());
  term.send(" ");
  ASSERT_TRUE(term.wait_for_text("back on the user screen"));
  EXPECT_FALSE(term.alternate_screen());
  // The first line is still there because the program screen is the terminal's alternate buffer,
  // which leaves the normal one untouched.
  EXPECT_EQ(term.row(1), "ユーザー画面");
  EXPECT_EQ(term.row(3), "back on the user screen");
}

TEST(TerminalSurfaces, ExternalProgramRunsWithTheOriginalModes) {
  PtyTerminal term(demo("external"));
  ASSERT_TRUE(term.wait_for_text("PROGRAM SCREEN"));
  term.send(" ");
  ASSERT_TRUE(term.wait_for_text("child running"));
  EXPECT_FALSE(term.alternate_screen());
  const termios cooked = term.modes();
  EXPECT_NE(cooked.c_lflag & ECHO, 0u);
  EXPECT_NE(cooked.c_lflag & ICANON, 0u);
  // The child reads in line mode, so the carriage return is what completes its input.
  term.send("ok\r");
  ASSERT_TRUE(term.wait_for_text("after the child"));
  EXPECT_NE(term.screen_text().find("child got ok"), std::string::npos);
  // Raw modes must be back once the child has ended, or the next space would be echoed and held
  // until a line end.
  EXPECT_EQ(term.modes().c_lflag & (ECHO | ICANON), 0u);
  term.send(" ");
  ASSERT_TRUE(term.wait_for_text("PROGRAM SCREEN AGAIN"));
  EXPECT_TRUE(term.alternate_screen());
}

}  // namespace
}  // namespace qx::e2e
