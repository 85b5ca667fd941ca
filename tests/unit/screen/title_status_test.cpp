#include "app/idle_count.hpp"
#include "screen/title_status.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "unit/screen/draw_fixture.hpp"

namespace qx {
namespace {

using test::DrawFixture;
using test::EntrySpec;

std::string blanks(int n) { return std::string(static_cast<std::size_t>(n), ' '); }

class TitleStatus : public DrawFixture, public ::testing::Test {
 protected:
  TitleStatus() {
    // 62 bytes: "qx ファイル選択" and blanks.
    const std::string title =
        "qx \x83t\x83@\x83"
        "C\x83\x8B\x91I\x91\xF0";
    std::fill_n(qx.title_text.begin(), 62, ' ');
    std::memcpy(qx.title_text.data(), title.data(), title.size());
    clock.set({2001, 3, 5, 9, 7, 0, 0});
  }
};

TEST_F(TitleStatus, TitleRowShowsTitleAndDate) {
  qx.idle_minutes = 2;
  show_title_status(qx);
  EXPECT_EQ(text(1, 1, 71), "qx ファイル選択" + blanks(47) + "01-03-05 ");
  EXPECT_STREQ(qx.date_text, "03/05/01");
  EXPECT_EQ(qx.idle_minutes, 0);
  EXPECT_EQ(qx.last_minute_digit, '7');
  for (int column : {1, 4, 62, 63, 71}) EXPECT_EQ(attr(column, 1), 0x403) << column;
  EXPECT_EQ(con.cursor_row(), 25);  // the message area is left set
  EXPECT_EQ(con.cursor_column(), 1);
  EXPECT_EQ(con.attribute(), 0x0F);
}

TEST_F(TitleStatus, StatusRowWithAndWithoutMarkedEntries) {
  struct Case {
    std::int16_t marked_count;
    std::uint32_t marked_kb;
    std::uint32_t free_kb;
    int separator;        // its column
    const char* current;  // the columns before it
    const char* other;    // the columns after it, to the screen's edge
  };
  const Case cases[] = {
      {0, 0, 123456, 41, "1024  123456kBﾌﾘｰ          789kB     12ｺ",
       "4096    5000kBﾌﾘｰ   100kB        3ｺ    "},
      {3, 45, 123456, 41, "1024  123456kBﾌﾘｰ   45kB/  789kB  3/ 12ｺ",
       "4096    5000kBﾌﾘｰ   100kB        3ｺ    "},
      // A figure that fills its field is still one blank away from the one before it; a
      // wider one shifts the rest of the row, which ends at the edge.
      {0, 0, 84732403, 42, "1024 84732403kBﾌﾘｰ          789kB     12ｺ",
       "4096    5000kBﾌﾘｰ   100kB        3ｺ   "},
      {0, 0, 4294967295, 44, "1024 4294967295kBﾌﾘｰ          789kB     12ｺ",
       "4096    5000kBﾌﾘｰ   100kB        3ｺ "},
  };
  for (const Case& c : cases) {
    DrawFixture f;
    f.qx.pane[0].cluster_size = 1024;
    f.qx.pane[0].free_kb = c.free_kb;
    f.qx.pane[0].total_kb = 789;
    f.qx.pane[0].file_count = 12;
    f.qx.pane[1].cluster_size = 4096;
    f.qx.pane[1].free_kb = 5000;
    f.qx.pane[1].total_kb = 100;
    f.qx.pane[1].file_count = 3;
    f.qx.marked_count = c.marked_count;
    f.qx.marked_kb = c.marked_kb;
    draw_title_status(f.qx);
    EXPECT_EQ(f.text(2, 1, c.separator - 1), c.current);
    EXPECT_EQ(f.text(2, c.separator, 1), " ");
    EXPECT_EQ(f.text(2, c.separator + 1, 80 - c.separator), c.other);
    EXPECT_EQ(f.attr(c.separator, 2), 0x803);
    EXPECT_EQ(f.attr(c.separator - 1, 2), 0x0F);
    EXPECT_EQ(f.attr(c.separator + 1, 2), 0x0F);
  }
}

// A figure wider than its field keeps a blank before it and its unit, and the count keeps its
// "ｺ": the blanks of the row give way (the trailing ones first), never a figure.
TEST_F(TitleStatus, WideFiguresKeepTheirBlankTheirUnitAndTheCount) {
  struct Case {
    const char* name;
    std::uint32_t other_total_kb;
    std::int16_t marked_count;
    std::uint32_t marked_kb;
    std::uint32_t total_kb;
    const char* row;
  };
  const Case cases[] = {
      {"a 1 GB total in the other pane", 1073762, 0, 0, 789,
       "1024  123456kBﾌﾘｰ          789kB     12ｺ 4096 80168099kBﾌﾘｰ 1073762kB        6ｺ "},
      {"wide marked figures shift the other pane", 100, 3, 1073762, 2000000,
       "1024  123456kBﾌﾘｰ 1073762kB/ 2000000kB  3/ 12ｺ 4096 80168099kBﾌﾘｰ   100kB     6ｺ"},
  };
  for (const Case& c : cases) {
    DrawFixture f;
    f.qx.pane[0].cluster_size = 1024;
    f.qx.pane[0].free_kb = 123456;
    f.qx.pane[0].total_kb = c.total_kb;
    f.qx.pane[0].file_count = 12;
    f.qx.pane[1].cluster_size = 4096;
    f.qx.pane[1].free_kb = 80168099;
    f.qx.pane[1].total_kb = c.other_total_kb;
    f.qx.pane[1].file_count = 6;
    f.qx.marked_count = c.marked_count;
    f.qx.marked_kb = c.marked_kb;
    draw_title_status(f.qx);
    EXPECT_EQ(f.text(2), c.row) << c.name;
  }
}

TEST_F(TitleStatus, PathRowShowsBothPanesWithTheirHighlighting) {
  qx.pane[0].drive_attr = 0x20F;  // the current drive
  qx.pane[0].path_attr = 0x0F;
  qx.pane[1].drive_attr = 0x0F;
  qx.pane[1].path_attr = 0x20F;  // the DOS current directory of its drive
  std::strcpy(qx.pane[1].mask, "*.TXT");
  con.goto_xy(1, 3);
  con.put_string(std::string(80, 'x'));
  draw_title_status(qx);
  EXPECT_EQ(text(3), "A:\\DOC\\*.*" + blanks(30) + "B:\\*.TXT" + blanks(32));
  const std::uint16_t expected[][2] = {{1, 0x20F}, {2, 0x20F}, {3, 0x0F},   {7, 0x0F},
                                       {8, 0x0F},  {41, 0x0F}, {43, 0x20F}, {44, 0x0F}};
  for (const auto& e : expected) EXPECT_EQ(attr(e[0], 3), e[1]) << e[0];
}

TEST_F(TitleStatus, OtherPathStartsAtColumn41OrAfterTwoBlanks) {
  set_path(0, "A:\\VERYLONG\\DIRECTOR\\NAMES\\IN\\THIS\\");
  std::strcpy(qx.pane[0].mask, "*.TX");  // path and mask end at column 39
  draw_title_status(qx);
  EXPECT_EQ(text(3, 1, 47), "A:\\VERYLONG\\DIRECTOR\\NAMES\\IN\\THIS\\*.TX B:\\*.*" + blanks(1));
  set_path(0, "A:\\VERYLONG\\DIRECTOR\\NAMES\\IN\\THIS\\A\\");
  std::strcpy(qx.pane[0].mask, "*.*");  // they end at column 40
  draw_title_status(qx);
  EXPECT_EQ(text(3, 1, 49), "A:\\VERYLONG\\DIRECTOR\\NAMES\\IN\\THIS\\A\\*.*  B:\\*.*" + blanks(1));
}

TEST_F(TitleStatus, StatusFiguresOfTheOtherPaneKeepTheirBlankToo) {
  qx.pane[1].cluster_size = 4096;
  qx.pane[1].free_kb = 84732403;
  draw_title_status(qx);
  EXPECT_NE(text(2).find("4096 84732403kBﾌﾘｰ"), std::string::npos) << text(2);
}

// A current path and mask that reach the screen's edge wrap the cursor to row 4; the other
// path follows them after two blanks there, and row 3 keeps the current one whole.
TEST_F(TitleStatus, OtherPathFollowsACurrentPathThatReachesTheEdge) {
  std::string path = "A:\\";
  for (char c : std::string("DEFGHIJK")) path += std::string(8, c) + "\\";
  path += "LLL\\";  // 79 bytes
  ASSERT_EQ(path.size(), 79u);
  set_path(0, path.c_str());
  std::strcpy(qx.pane[0].mask, "*");  // path and mask end at column 80
  draw_title_status(qx);
  EXPECT_EQ(text(3), path + "*");
  EXPECT_EQ(text(4, 1, 8), "  B:\\*.*");
}

TEST_F(TitleStatus, OtherPaneListIsDrawnInTheTwoPaneDisplayOnly) {
  add(1, {.name = "OTHER.DOC"});
  draw_title_status(qx);
  EXPECT_EQ(text(4), blanks(80));
  options("U");
  draw_title_status(qx);
  EXPECT_EQ(text(4, 67, 14), " OTHER   .DOC ");
  EXPECT_EQ(attr(67, 4), 0x803);
  EXPECT_EQ(attr(68, 4), 15 | kAttrUnderline);
  EXPECT_EQ(text(5, 68, 13), " End of dir  ");
}

}  // namespace
}  // namespace qx
