// The screen of the real qx in a terminal emulator: the title, status and path rows, the list
// with its colours and columns, the help rows, and the two-pane display.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <ctime>
#include <string>

#include "e2e/harness/drive_env.hpp"
#include "e2e/harness/pty_terminal.hpp"
#include "support/program_end.hpp"
#include "support/temp_dir.hpp"

namespace qx::e2e {
namespace {

// Palette index that the terminal shows for a console colour (IBM order to ANSI, 8-15 bright).
int palette_of(int colour) {
  constexpr int kAnsi[8] = {0, 4, 2, 6, 1, 5, 3, 7};
  return (colour & 8) + kAnsi[colour & 7];
}

bool is_digit(const std::string& text) {
  return text.size() == 1 && text[0] >= '0' && text[0] <= '9';
}

class Screen : public ::testing::Test {
 protected:
  Screen() {
    dir.mkdir("tmp");
    dir.mkdir("conf");  // on PATH
    // One help block: the pair shown while no shift key is held.
    dir.write("conf/QX.KEY", ":\r\nRET view  ESC quit\r\nhelp row two\r\n");
    dir.write("conf/QX.EXT", "*LHA e\r\n");
    dir.mkdir("WORK");  // the current directory: A:\WORK\ holds DOC and README.TXT
    const std::string readme = dir.write("WORK/README.TXT", "A readme\r\n").string();
    std::tm t{};
    t.tm_year = 101;  // 5 March 2001, 13:05:08 local time
    t.tm_mon = 2;
    t.tm_mday = 5;
    t.tm_hour = 13;
    t.tm_min = 5;
    t.tm_sec = 8;
    t.tm_isdst = -1;
    const timespec times[2] = {{std::mktime(&t), 0}, {std::mktime(&t), 0}};
    utimensat(AT_FDCWD, readme.c_str(), times, 0);
    dir.mkdir("WORK/DOC");
    dir.write("WORK/DOC/NOTE.TXT", "a note\r\n");
  }
  PtyTerminal::Options options() const {
    PtyTerminal::Options o;
    o.cwd = (dir.path() / "WORK").string();
    o.env = drive_environment(dir.path(), {(dir.path() / "conf").string()});
    return o;
  }
  void quit(PtyTerminal& term) {
    test::quit_normally(term);
  }
  test::TempDir dir;
};

TEST_F(Screen, RowsAndAttributesOfOnePane) {
  PtyTerminal term({bin_path("qx"), "-oSD"}, options());
  ASSERT_TRUE(term.wait_for_text("A readme")) << term.screen_text();
  // Title row: the date at column 63 as YY-MM-DD, the clock at column 72, cyan underlined.
  for (int column : {63, 64, 66, 67, 69, 70, 72, 73, 75, 76, 78, 79}) {
    EXPECT_TRUE(is_digit(term.cell(column, 1).text)) << column << " " << term.row(1);
  }
  EXPECT_EQ(term.cell(65, 1).text, "-");
  EXPECT_EQ(term.cell(74, 1).text, ":");
  EXPECT_TRUE(term.cell(63, 1).underline);
  EXPECT_EQ(term.cell(63, 1).fg, palette_of(3));
  // Status row: both panes show this directory with its one file.
  const std::string status = term.row(2);
  const std::size_t first = status.find("kBﾌﾘｰ");
  ASSERT_NE(first, std::string::npos) << status;
  EXPECT_NE(status.find("kBﾌﾘｰ", first + 1), std::string::npos) << status;
  EXPECT_NE(status.find("  1ｺ"), status.rfind("  1ｺ")) << status;
  // Path row: the current directory of the current drive, in reverse video, then the mask.
  EXPECT_EQ(term.row(3), "A:\\WORK\\*.*" + std::string(29, ' ') + "A:\\WORK\\*.*");
  for (int column : {1, 2, 3, 8, 41, 48}) EXPECT_TRUE(term.cell(column, 3).reverse) << column;
  for (int column : {9, 11, 49}) EXPECT_FALSE(term.cell(column, 3).reverse) << column;
  EXPECT_EQ(term.cell(9, 3).fg, palette_of(15));
  // The list: the directory first, yellow and underlined under the cursor; then the file.
  EXPECT_EQ(term.row(4).substr(0, 21), "DOC         \\ <DIR>  ") << term.row(4);
  EXPECT_EQ(term.cell(1, 4).fg, palette_of(6));
  EXPECT_TRUE(term.cell(1, 4).underline);
  EXPECT_TRUE(term.cell(80, 4).underline);
  EXPECT_EQ(term.row(5), "README  .TXT      10  1- 3- 5 A readme");
  EXPECT_EQ(term.cell(1, 5).fg, palette_of(15));
  EXPECT_FALSE(term.cell(1, 5).underline);
  EXPECT_EQ(term.row(6).substr(0, 14), "- End of dir -");
  EXPECT_EQ(term.cell(1, 6).fg, palette_of(6));
  // Help rows in reverse video.
  EXPECT_EQ(term.row(21), "RET view  ESC quit");
  EXPECT_EQ(term.row(22), "help row two");
  EXPECT_TRUE(term.cell(1, 21).reverse);
  EXPECT_TRUE(term.cell(80, 22).reverse);
  quit(term);
}

TEST_F(Screen, TwoPaneDisplay) {
  PtyTerminal term({bin_path("qx"), "-oUS", "A:\\WORK\\", "A:\\WORK\\DOC\\"}, options());
  ASSERT_TRUE(term.wait_for_text("A readme")) << term.screen_text();
  // The other pane's path from column 41; its list after the separator at column 59.
  EXPECT_EQ(term.row(3).substr(40), "A:\\WORK\\DOC\\*.*");
  EXPECT_EQ(term.row(4).substr(0, 21), "DOC         \\ <DIR>  ");
  // The separator cell's vertical line is drawn as a thin bar.
  EXPECT_EQ(term.row(4).substr(58), "\uFFE8NOTE    .TXT       8") << term.row(4);
  EXPECT_EQ(term.row(5).substr(58), "\uFFE8 End of dir");
  EXPECT_TRUE(term.cell(60, 4).underline);  // the other pane's cursor
  EXPECT_FALSE(term.cell(58, 5).underline);
  quit(term);
}

// Every cell qx draws sets its background, the PC-9801's black, so nothing of a light
// terminal's own colours shows through: the title, status, path, list, help and message rows,
// and the line editor. A program and the end get the terminal's own colours back.
TEST_F(Screen, EveryCellIsDrawnOnBlackTheTerminalsColoursComeBackForProgramsAndTheEnd) {
  dir.write("conf/QX.KEY",
            ":\r\nRET view  ESC quit\r\nhelp row two\r\n"
            "[ ]\t*\tm1\r\n\t\tdo\r\nL\t*\tdi $i\r\nX\t*\tECHO PLAIN TEXT\r\n\t\tpa\r\n");
  PtyTerminal term({bin_path("qx"), "-oUS"}, options());
  ASSERT_TRUE(term.wait_for_text("A readme")) << term.screen_text();
  term.send("  ");  // DOC and README.TXT marked
  ASSERT_TRUE(term.wait_for_text("README  .TXT*")) << term.screen_text();
  auto all_cells_on_black = [&](const char* when) {
    for (int row = 1; row <= 25; ++row) {
      for (int column = 1; column <= 80; ++column) {
        const ScreenCell c = term.cell(column, row);
        ASSERT_EQ(c.bg, 0) << when << " at " << column << "," << row << "\n" << term.screen_text();
        ASSERT_GE(c.fg, 0) << when << " at " << column << "," << row;
      }
    }
  };
  all_cells_on_black("the list");
  EXPECT_TRUE(term.cell(1, 21).reverse);  // the help rows: white behind black text
  term.send("l");
  ASSERT_TRUE(term.wait_until([&] { return term.row(24) == "di" && term.cursor_visible(); }))
      << term.screen_text();
  all_cells_on_black("the line editor");
  term.send("\x1b");
  ASSERT_TRUE(term.wait_until([&] { return !term.cursor_visible(); })) << term.screen_text();
  // The program writes on the user screen in the terminal's own colours.
  term.send("x");
  ASSERT_TRUE(term.wait_for_text("Hit any key")) << term.screen_text();
  EXPECT_FALSE(term.alternate_screen());
  int plain_row = 0;
  for (int row = 1; row <= 25; ++row) {
    if (term.row(row) == "PLAIN TEXT") plain_row = row;
  }
  ASSERT_GT(plain_row, 0) << term.screen_text();
  EXPECT_EQ(term.cell(1, plain_row).bg, -1);
  EXPECT_EQ(term.cell(1, plain_row).fg, -1);
  term.send(" ");
  ASSERT_TRUE(term.wait_until([&] { return term.alternate_screen(); }));
  ASSERT_TRUE(term.wait_for_text("A readme")) << term.screen_text();
  test::quit_normally(term);
  int farewell_row = 0;
  for (int row = 1; row <= 25; ++row) {
    if (term.row(row).find("qx を終了しました") != std::string::npos) farewell_row = row;
  }
  ASSERT_GT(farewell_row, 0) << term.screen_text();
  EXPECT_EQ(term.cell(1, farewell_row).bg, -1);
  EXPECT_EQ(term.cell(1, farewell_row).fg, -1);
}

// libvterm has no setting for the width of ambiguous characters: the harness draws them as a
// wide stand-in. A box-drawing bar then takes two cells there, as in xterm -cjk_width.
TEST(AmbiguousWidth, TheHarnessDrawsThemTwoCellsWide) {
  PtyTerminal::Options wide;
  wide.ambiguous_wide = true;
  PtyTerminal term({"/usr/bin/printf", "\xE2\x94\x82x\xEF\xBF\xA8y"}, wide);  // U+2502, U+FFE8
  ASSERT_TRUE(term.wait_for_text("y")) << term.screen_text();
  EXPECT_EQ(term.cell(1, 1).text, kWideStandIn);
  EXPECT_EQ(term.cell(1, 1).width, 2);
  EXPECT_EQ(term.cell(3, 1).text, "x");
  EXPECT_EQ(term.cell(4, 1).text, "\uFFE8");
  EXPECT_EQ(term.cell(5, 1).text, "y");
}

// With ambiguous characters drawn two cells wide, the screen is the one a terminal that draws
// them narrow shows, cell for cell: the separators of the status row and of the two-pane
// list, an undecodable byte's placeholder and a name with a character of ambiguous width
// (which has its two cells either way) leave every column where it is.
TEST_F(Screen, ColumnsHoldWhereAmbiguousCharactersAreDrawnWide) {
  dir.write("WORK/\xE2\x97\x8B\xE5\x8D\xB0.TXT", "maru\r\n");   // ○印.TXT: ○ is ambiguous
  dir.write("WORK/\xE6\xBC\xA2\xE5\xAD\x97.TXT", "kanji\r\n");  // 漢字.TXT
  dir.write("WORK/DIR_HEAD.QX", "README  .TXTbad \x80 byte and a lone \x88\r\n");
  PtyTerminal::Options wide = options();
  wide.ambiguous_wide = true;
  PtyTerminal narrow_term({bin_path("qx"), "-oUS"}, options());
  PtyTerminal wide_term({bin_path("qx"), "-oUS"}, wide);
  for (PtyTerminal* term : {&narrow_term, &wide_term}) {
    ASSERT_TRUE(term->wait_for_text("kanji")) << term->screen_text();
    ASSERT_TRUE(term->wait_for_text("maru")) << term->screen_text();
  }
  // The separators: one cell wide, in the status row (column 41 or, with a free space wider
  // than its field, beyond) and down the other pane's list.
  int status_separator = 0;
  for (int column = 41; column <= 80 && status_separator == 0; ++column) {
    if (narrow_term.cell(column, 2).text == "\uFFE8") status_separator = column;
  }
  ASSERT_GT(status_separator, 0) << narrow_term.screen_text();
  EXPECT_EQ(wide_term.cell(status_separator, 2).text, "\uFFE8") << wide_term.screen_text();
  EXPECT_EQ(wide_term.cell(status_separator, 2).width, 1);
  for (int column = status_separator + 1; column <= status_separator + 4; ++column) {
    EXPECT_EQ(wide_term.cell(column, 2).text, narrow_term.cell(column, 2).text) << column;
  }
  for (int row = 4; row <= 7; ++row) {
    EXPECT_EQ(wide_term.cell(59, row).text, "\uFFE8") << row << "\n" << wide_term.screen_text();
    EXPECT_EQ(wide_term.cell(59, row).width, 1) << row;
  }
  // Row 1 holds the clock, row 2 the free space, which may change between the two runs.
  for (int row = 3; row <= 25; ++row) {
    std::string narrow_row = narrow_term.row(row);
    // "○" has its two cells on either terminal: drawn narrow, the second is blank.
    for (std::size_t at; (at = narrow_row.find("\xE2\x97\x8B ")) != std::string::npos;) {
      narrow_row.replace(at, 4, kWideStandIn);
    }
    EXPECT_EQ(wide_term.row(row), narrow_row) << row << "\n" << wide_term.screen_text();
  }
  EXPECT_NE(wide_term.screen_text().find("bad \u2370 byte and a lone \u2370"), std::string::npos)
      << wide_term.screen_text();
  EXPECT_NE(wide_term.screen_text().find(std::string(kWideStandIn) + "印    .TXT"),
            std::string::npos)
      << wide_term.screen_text();
  quit(narrow_term);
  quit(wide_term);
}

}  // namespace
}  // namespace qx::e2e
