#include "app/idle_count.hpp"
#include "screen/file_list.hpp"

#include <gtest/gtest.h>

#include <string>

#include "screen/title_status.hpp"
#include "unit/screen/draw_fixture.hpp"

namespace qx {
namespace {

using test::DrawFixture;
using test::EntrySpec;

// Fills all 80 columns; with two panes the current pane shows just the part that fits left of the
// separator.
constexpr const char* kEndMarker =
    "- End of dir -------------------------------------------------------------------";

std::string blanks(int n) { return std::string(static_cast<std::size_t>(n), ' '); }

class FileList : public DrawFixture, public ::testing::Test {};

TEST_F(FileList, EmptyPaneShowsTheEndMarkerAndBlanksBelow) {
  draw_file_list(qx);
  EXPECT_EQ(text(4), kEndMarker);
  EXPECT_EQ(attr(1, 4), 6);
  EXPECT_EQ(attr(80, 4), 6);
  for (int row = 5; row <= 20; ++row) {
    EXPECT_EQ(text(row), blanks(80)) << row;
    EXPECT_EQ(attr(1, row), 7) << row;
  }
  EXPECT_EQ(con.cursor_shape(), 0);
  // The message area is the output window: its last row, ordinary text.
  EXPECT_EQ(con.cursor_row(), 25);
  EXPECT_EQ(con.cursor_column(), 1);
  EXPECT_EQ(con.attribute(), 0x0F);
  // The cursor is on the bottom row, so this line end makes the output window scroll.
  con.put_string("\r\n");
  EXPECT_EQ(text(20), blanks(80));  // the list did not scroll
}

TEST_F(FileList, EntriesShowNameMarkerHeaderAndEndMarker) {
  add(0, {.name = "DOC", .attr = 0x10, .header = " "});
  // Header bytes are Shift-JIS, two per Japanese character and two columns wide, whereas text()
  // returns UTF-8.
  add(0, {.name = "README.TXT", .header = "\x90\xE0\x96\xBE readme"});  // "説明 readme"
  add(0, {.name = "NOEXT", .attr = 0x21});
  draw_file_list(qx);
  EXPECT_EQ(text(4), "DOC         \\" + blanks(67));
  EXPECT_EQ(text(5), "README  .TXT 説明 readme" + blanks(56));
  EXPECT_EQ(text(6), "NOEXT        " + blanks(67));  // not extracted yet: blanks
  EXPECT_EQ(text(7), kEndMarker);
  EXPECT_EQ(attr(14, 4), 6 | kAttrUnderline);  // the cursor's directory: yellow to the end
  EXPECT_EQ(attr(1, 6), 2);                    // read-only name in green
  EXPECT_EQ(attr(14, 6), 15);
  EXPECT_EQ(text(8), blanks(80));
}

TEST_F(FileList, CursorRowIsUnderlinedAcrossTheWholeRow) {
  for (int i = 0; i < 3; ++i) add(0, {.name = "F.TXT", .header = "a header"});
  qx.pane[0].cursor = 1;
  draw_file_list(qx);
  // The name, marker and header end at column 21, so the loop also covers the padding behind the
  // header.
  for (int column = 1; column <= 80; ++column) {
    EXPECT_TRUE(attr(column, 5) & kAttrUnderline) << column;
    EXPECT_FALSE(attr(column, 4) & kAttrUnderline) << column;
    EXPECT_FALSE(attr(column, 6) & kAttrUnderline) << column;
  }
}

TEST_F(FileList, MarkedDirectoryShowsStarInCyan) {
  add(0, {.name = "SRC", .attr = 0x50, .header = " "});
  qx.pane[0].cursor = 0;
  draw_file_list(qx);
  EXPECT_EQ(text(4, 1, 13), "SRC         *");
  EXPECT_EQ(attr(1, 4), 3 | kAttrUnderline);
  EXPECT_EQ(attr(13, 4), 3 | kAttrUnderline);
  // The mark changes the rest of the row too: 7 here, where an unmarked directory keeps its 6.
  EXPECT_EQ(attr(14, 4), 7 | kAttrUnderline);
}

TEST_F(FileList, HeaderIsCutWithoutSplittingADoubleByteCharacter) {
  struct Case {
    const char* options;
    int singles;          // single bytes before the double-byte character "説"
    int width;            // columns checked at the row's end
    const char* row_end;  // what they show
    CellKind last_kind;
  };
  // Without options the header has 80 - 13 = 67 columns, so 65 singles leave room for the
  // two-column character and 66 do not. "S" takes 8 more, leaving 59, and 58 singles fail in the
  // same way.
  const Case cases[] = {
      {"", 65, 3, "a説", CellKind::wide_right},  // it ends exactly at column 80
      {"", 66, 3, "aa ", CellKind::single},      // its lead byte would be the 67th: dropped, padded
      {"S", 58, 3, "aa ", CellKind::single},
      {"UST", 0, 1, " ", CellKind::single},  // a header column of one column
  };
  for (const Case& c : cases) {
    DrawFixture f;
    f.options(c.options);
    const std::string header = std::string(static_cast<std::size_t>(c.singles), 'a') + "\x90\xE0";
    f.add(0, {.name = "X.TXT", .header = header.c_str()});
    draw_file_list(f.qx);
    // other_column is one past the current pane's last column even when no second pane is shown,
    // so this is 80 for "" and 40 for "UST".
    const int last = f.qx.other_column - 1;
    EXPECT_EQ(f.text(4, last - c.width + 1, c.width), c.row_end) << c.options << c.singles;
    EXPECT_EQ(f.con.cell(last, 4).kind, c.last_kind) << c.options << c.singles;
    EXPECT_EQ(f.attr(last, 4), 15 | kAttrUnderline);
  }
}

TEST_F(FileList, AttributeLettersComeBeforeTheHeader) {
  // The letters stand in the fixed order A, S, H, R, with an underscore for a clear bit, and a
  // blank separates them from the header.
  options("A");
  add(0, {.name = "IO.SYS", .attr = 0x27, .header = "system"});
  add(0, {.name = "PLAIN.TXT", .attr = 0x00, .header = "plain"});
  draw_file_list(qx);
  EXPECT_EQ(text(4, 14, 12), "ASHR system ");
  EXPECT_EQ(text(5, 14, 12), "____ plain  ");
  options("UAST");  // one header column: the first letter only
  draw_file_list(qx);
  EXPECT_EQ(text(4, 1, 40), "IO      .SYS       0  1- 3- 5 13: 5: 8 A");
}

TEST_F(FileList, TwoPaneDisplayAtSeveralOptionSets) {
  struct Case {
    const char* options;
    int other_column;
    const char* current_row;  // the columns of the current pane's row before the header
    const char* other_row;    // the other pane's row after the separator
  };
  // The separator sits at 80 minus the width of the other pane's row: 13 columns give 67, 21 give
  // 59, 22 give 58 and 39 give 41. What remains on the left after the same columns is the header,
  // from 53 down to 1.
  const Case cases[] = {
      {"U", 67, "CUR     .TXT ", "OTHER   .DOC "},
      {"US", 59, "CUR     .TXT     999 ", "OTHER   .DOC    1234 "},
      {"UD", 58, "CUR     .TXT  1- 3- 5 ", "OTHER   .DOC  1- 3- 5 "},
      {"UST", 41, "CUR     .TXT     999  1- 3- 5 13: 5: 8 ",
       "OTHER   .DOC    1234  1- 3- 5 13: 5: 8 "},
  };
  for (const Case& c : cases) {
    DrawFixture f;
    f.options(c.options);
    ASSERT_EQ(f.qx.other_column, c.other_column);
    // The 67 letters are more than any of these header widths, so the header fills its space
    // completely. The temporary string may die after the call because add copies the text.
    f.add(0, {.name = "CUR.TXT", .size = 999, .header = std::string(67, 'h').c_str()});
    f.add(1, {.name = "OTHER.DOC", .size = 1234});
    // draw_other_pane_list is not called here, so the second pane's rows must come from these two
    // calls.
    draw_title_status(f.qx);
    draw_file_list(f.qx);
    const int sep = c.other_column;
    const std::string current = c.current_row;
    const int header = f.qx.header_width;
    EXPECT_EQ(f.text(4, 1, sep - 1), current + std::string(header, 'h')) << c.options;
    EXPECT_EQ(f.text(4, sep + 1, 80 - sep), c.other_row) << c.options;
    EXPECT_EQ(f.text(5, sep + 1, 80 - sep), " End of dir" + blanks(69 - sep)) << c.options;
    EXPECT_EQ(f.text(5, 1, sep - 1), std::string(kEndMarker).substr(0, sep - 1));
    for (int row = 4; row <= 20; ++row) {
      // The separator is a blank cell whose line is drawn by its attribute, so both text and
      // attribute are checked, and the column beside it must not inherit the line.
      EXPECT_EQ(f.text(row, sep, 1), " ");
      EXPECT_EQ(f.attr(sep, row), 0x803) << c.options << " " << row;
      EXPECT_FALSE(f.attr(sep + 1, row) & kAttrVerticalLine) << row;
    }
    EXPECT_EQ(f.attr(sep + 1, 5), 6);
    EXPECT_EQ(f.attr(80, 6), 7);
  }
}

TEST_F(FileList, TheLargestSizeKeepsItsColumnsInBothLists) {
  options("US");
  add(0, {.name = "BIG", .attr = 0x10, .size = 0xFFFFFFFF, .header = " "});
  add(1, {.name = "BIG", .attr = 0x10, .size = 0xFFFFFFFF});
  add(1, {.name = "NEXT"});
  draw_file_list(qx);
  draw_other_pane_list(qx);
  const int sep = qx.other_column;
  EXPECT_EQ(text(4, 1, sep - 1), "BIG         \\  4294G " + blanks(sep - 22));
  EXPECT_EQ(attr(sep, 4), 0x803);
  // The other pane's row ends at the screen's edge and does not run on into row 5.
  EXPECT_EQ(text(4, sep + 1, 80 - sep), "BIG         \\  4294G ");
  EXPECT_EQ(text(5, 1, sep - 1), std::string(kEndMarker).substr(0, sep - 1));
  EXPECT_EQ(text(5, sep + 1, 80 - sep), "NEXT" + blanks(15) + "0 ");
}

// The size that "ge" put at the end of a directory's header stays in sight where the header
// column is narrower than the header (the two-pane display): the kept text gives way.
TEST_F(FileList, AMeasuredDirectoryShowsItsSizeInANarrowHeaderColumn) {
  const std::string kept = "Project files and their notes, kept for the next meeting..";
  ASSERT_EQ(kept.size(), 58u);
  const std::string header = kept + "  " + "  1234k";  // 60 bytes kept, then the size
  struct Case {
    const char* options;
    int width;  // of the header column
  };
  for (const Case& c : {Case{"", 67}, Case{"U", 53}, Case{"UA", 53}, Case{"US", 37}}) {
    DrawFixture f;
    f.options(c.options);
    ASSERT_EQ(f.qx.header_width, c.width) << c.options;
    f.add(0, {.name = "PROJECT", .attr = 0x10, .size = 1234, .header = header.c_str()});
    f.add(0, {.name = "OTHER", .attr = 0x10, .header = header.c_str()});  // not measured
    draw_file_list(f.qx);
    const int start = 14 + (std::string(c.options).find('S') != std::string::npos ? 8 : 0);
    const std::string prefix = std::string(c.options).find('A') != std::string::npos ? "____ " : "";
    const int room = c.width - 7 - static_cast<int>(prefix.size());
    EXPECT_EQ(f.text(4, start, c.width), prefix + header.substr(0, room) + "  1234k") << c.options;
    EXPECT_EQ(f.text(5, start, c.width), (prefix + header).substr(0, c.width)) << c.options;
  }
}

// A directory that the table took only in part says so in its end row, in both lists, as
// long as the pane shows it.
TEST_F(FileList, TheEndRowOfACutDirectoryNamesItsRealCount) {
  options("U");
  for (int p : {0, 1}) {
    for (int i = 0; i < 3; ++i) add(p, {.name = "F.TXT"});
  }
  qx.pane[0].entries_left_out = 19997;
  qx.pane[1].entries_left_out = 4;
  draw_file_list(qx);
  draw_other_pane_list(qx);
  const int sep = qx.other_column;
  EXPECT_EQ(text(7, 1, sep - 1), "- 3/20000 " + std::string(sep - 11, '-'));
  EXPECT_EQ(attr(1, 7), 6);
  EXPECT_EQ(text(7, sep + 1, 80 - sep), " 3/7" + blanks(76 - sep));
  qx.pane[0].entries_left_out = 0;  // read again, whole
  draw_file_list(qx);
  EXPECT_EQ(text(7, 1, sep - 1), std::string(kEndMarker).substr(0, sep - 1));
}

TEST_F(FileList, OtherPaneListFollowsItsCursor) {
  options("U");
  for (int i = 0; i < 40; ++i) add(1, {.name = "F.TXT"});
  qx.pane[1].cursor = 30;
  draw_other_pane_list(qx);
  // The cursor is 15 below the top, which puts it in row 19 of the screen.
  EXPECT_EQ(qx.pane[1].top, 15);  // only the first two steps of the scrolling rule
  EXPECT_TRUE(attr(68, 4 + 15) & kAttrUnderline);
  qx.pane[1].cursor = 39;
  draw_other_pane_list(qx);
  // 39 - 24 = 15 again, so the last entry is in row 19 and the end marker still fits in row 20.
  EXPECT_EQ(qx.pane[1].top, 24);
  EXPECT_EQ(text(20, 68, 13), " End of dir  ");
}

TEST_F(FileList, KeyHelpRowsFollowTheShiftBits) {
  for (int i = 0; i < kHelpRows; ++i) {
    // The size 81 is 80 columns plus the terminating zero.
    std::snprintf(qx.key_help_rows[i].data(), 81, "%-80s", ("help " + std::to_string(i)).c_str());
  }
  struct Case {
    std::uint16_t key;
    int pair;
  };
  // When several bits are set, 0x0100 wins over 0x1000, and that over 0x0800: 0x1900 selects pair
  // 1 and 0x1800 pair 2. The low byte has no effect, as 0x011C shows.
  const Case cases[] = {
      {0x0000, 0}, {0x0100, 1}, {0x1000, 2}, {0x0800, 3}, {0x1900, 1}, {0x1800, 2}, {0x011C, 1},
  };
  for (const Case& c : cases) {
    qx.current_key = c.key;
    draw_file_list(qx);
    // Pair p uses help rows 2p and 2p + 1, so pair 3 shows "help 6" and "help 7".
    EXPECT_EQ(test::row_trimmed(con, 21), "help " + std::to_string(2 * c.pair)) << c.key;
    EXPECT_EQ(test::row_trimmed(con, 22), "help " + std::to_string(2 * c.pair + 1)) << c.key;
    EXPECT_EQ(attr(1, 21), 0x207);
    EXPECT_EQ(attr(80, 22), 0x207);
  }
}

TEST_F(FileList, ClockCountsChangesOfItsMinute) {
  clock.set({2026, 12, 20, 9, 59, 58, 0});
  show_title_status(qx);
  show_file_list(qx);
  EXPECT_EQ(text(1, 72, 9), "09:59:58 ");
  EXPECT_EQ(attr(72, 1), 0x403);
  EXPECT_EQ(attr(80, 1), 0x403);
  EXPECT_EQ(qx.idle_minutes, 0);
  const int steps[][2] = {{1'000, 0},  {1'000, 1},  {30'000, 1}, {30'000, 2},
                          {60'000, 3}, {600'000, 3}};  // ten minutes on, the last digit is the same
  for (const auto& step : steps) {
    clock.advance_ms(step[0]);
    show_file_list(qx);
    EXPECT_EQ(qx.idle_minutes, step[1]) << text(1, 72, 8);
  }
  EXPECT_EQ(text(1, 72, 9), "10:12:00 ");
  show_title_status(qx);
  EXPECT_EQ(qx.idle_minutes, 0);
  show_file_list(qx);
  EXPECT_EQ(qx.idle_minutes, 0);
}

}  // namespace
}  // namespace qx
