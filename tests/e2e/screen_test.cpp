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
  EXPECT_EQ(term.row(4).substr(58), "│NOTE    .TXT       8") << term.row(4);
  EXPECT_EQ(term.row(5).substr(58), "│ End of dir");
  EXPECT_TRUE(term.cell(60, 4).underline);  // the other pane's cursor
  EXPECT_FALSE(term.cell(58, 5).underline);
  quit(term);
}

}  // namespace
}  // namespace qx::e2e
