#include "console/memory_console.hpp"

#include <gtest/gtest.h>

#include <string>

#include "support/screen_text.hpp"
#include "text/host/iconv_converter.hpp"

namespace qx {
namespace {

using test::row_text;
using test::row_trimmed;

std::string sjis(const char* utf8) { return test::sjis_of(utf8); }

TEST(MemoryConsoleWindow, CursorIsRelativeToTheWindowAndClamped) {
  MemoryConsole con;
  con.set_window(10, 5, 20, 7);
  EXPECT_EQ(con.where_x(), 1);
  EXPECT_EQ(con.where_y(), 1);
  con.goto_xy(3, 2);
  EXPECT_EQ(con.cursor_column(), 12);
  EXPECT_EQ(con.cursor_row(), 6);
  EXPECT_EQ(con.where_x(), 3);
  con.goto_xy(99, 99);
  EXPECT_EQ(con.cursor_column(), 20);
  EXPECT_EQ(con.cursor_row(), 7);
  con.goto_xy(-5, 0);
  EXPECT_EQ(con.where_x(), 1);
  EXPECT_EQ(con.where_y(), 1);
}

TEST(MemoryConsoleWindow, OutputWrapsAndScrollsInsideTheWindowOnly) {
  MemoryConsole con;
  con.goto_xy(1, 4);
  con.put_string("ABOVE-THE-WINDOW-ROW-4");
  con.goto_xy(1, 8);
  con.put_string("BELOW-THE-WINDOW-ROW-8");
  con.set_window(10, 5, 15, 7);
  con.put_string("aaaaaabbbbbbccccccddddd");  // nearly four window rows of six
  EXPECT_EQ(row_text(con, 5, 10, 6), "bbbbbb");
  EXPECT_EQ(row_text(con, 6, 10, 6), "cccccc");
  EXPECT_EQ(row_text(con, 7, 10, 6), "ddddd ");
  EXPECT_EQ(row_trimmed(con, 4), "ABOVE-THE-WINDOW-ROW-4");
  EXPECT_EQ(row_trimmed(con, 8), "BELOW-THE-WINDOW-ROW-8");
  EXPECT_EQ(row_text(con, 6, 1, 9), "         ");  // left of the window untouched
  EXPECT_EQ(row_text(con, 6, 16, 5), "     ");
}

TEST(MemoryConsoleWindow, CarriageReturnAndLineFeed) {
  MemoryConsole con;
  con.set_window(1, 23, 80, 25);
  con.put_string("one\r\ntwo\r\nthree");
  EXPECT_EQ(row_trimmed(con, 23), "one");
  EXPECT_EQ(row_trimmed(con, 25), "three");
  con.put_string("\nX");  // one row down, same column (scrolls at the last row)
  EXPECT_EQ(row_trimmed(con, 23), "two");
  EXPECT_EQ(row_trimmed(con, 24), "three");
  EXPECT_EQ(row_text(con, 25, 1, 6), "     X");
  con.put_string("\rY");
  EXPECT_EQ(row_trimmed(con, 25), "Y    X");
  EXPECT_EQ(row_trimmed(con, 22), "");
}

TEST(MemoryConsoleWindow, FullLastColumnWrapsAtOnce) {
  MemoryConsole con;
  con.set_window(1, 24, 80, 25);
  con.goto_xy(1, 2);
  con.put_string(std::string(80, 'x'));
  EXPECT_EQ(con.cursor_row(), 25);  // scrolled: the cursor is at the start of a fresh row
  EXPECT_EQ(con.where_x(), 1);
  EXPECT_EQ(row_trimmed(con, 24), std::string(80, 'x'));
  EXPECT_EQ(row_trimmed(con, 25), "");
}

TEST(MemoryConsoleText, AttributesAndClearToEol) {
  MemoryConsole con;
  con.set_attribute(0x403);
  con.put_string("ab");
  con.set_attribute(0x20F);
  con.goto_xy(1, 1);
  con.put_char('c');
  EXPECT_EQ(con.cell(1, 1).attribute, 0x20F);
  EXPECT_EQ(con.cell(2, 1).attribute, 0x403);
  con.set_window(1, 1, 40, 25);
  con.set_attribute(0x07);
  con.goto_xy(2, 1);
  con.clear_to_eol();  // to the window's edge only
  EXPECT_EQ(con.cell(2, 1), (Cell{' ', 0x07, CellKind::single}));
  EXPECT_EQ(con.cell(40, 1).attribute, 0x07);
  EXPECT_EQ(con.cell(41, 1).attribute, 0x0F);
  EXPECT_EQ(con.cursor_column(), 2);  // the cursor stays
}

TEST(MemoryConsoleText, EscapeSequences) {
  struct Case {
    const char* text;
    std::uint16_t attribute;
  };
  const Case cases[] = {
      {"\x1b[31m", 0x04}, {"\x1b[32m", 0x02},    {"\x1b[34m", 0x01},
      {"\x1b[36m", 0x03}, {"\x1b[37m", 0x07},    {"\x1b[0m", 0x07},
      {"\x1b[m", 0x07},   {"\x1b[4;33m", 0x406}, {"\x1b[7;5;35m", 0x305},
  };
  for (const Case& c : cases) {
    MemoryConsole con;
    con.set_attribute(0x0F);
    con.put_string(c.text);
    EXPECT_EQ(con.attribute(), c.attribute) << c.text + 1;
    EXPECT_EQ(con.cursor_column(), 1) << c.text + 1;  // nothing drawn
  }
  MemoryConsole con;
  con.put_string("\x1b[5CTime");
  EXPECT_EQ(row_trimmed(con, 1), "     Time");
  con.put_string("\x1b[>5h");
  EXPECT_EQ(con.cursor_shape(), 0);
  con.put_string("\x1b[>5l\x1b[>1l");
  EXPECT_EQ(con.cursor_shape(), 1);
  EXPECT_TRUE(con.function_key_line_shown());
  con.put_string("\x1b[2J");
  EXPECT_EQ(row_trimmed(con, 1), "");
  con.put_string(std::string("\x1b[") + std::string(40, '1') + "mafter");  // overlong: dropped
  EXPECT_NE(row_trimmed(con, 1).find("after"), std::string::npos);
}

TEST(MemoryConsoleText, TabAndControlBytes) {
  MemoryConsole con;
  con.put_string("ab\tc\x01\x7f");
  EXPECT_EQ(row_text(con, 1, 1, 9).substr(0, 8), "ab      ");
  EXPECT_EQ(con.cell(9, 1).code, 'c');
  EXPECT_EQ(con.cell(10, 1).code, 0x01);  // stored as a cell, drawn visibly by the terminal
  EXPECT_EQ(con.cell(11, 1).code, 0x7F);
  con.put_string("\b\bZ\a");
  EXPECT_EQ(con.cell(10, 1).code, 'Z');
  EXPECT_EQ(con.cursor_column(), 11);
}

TEST(MemoryConsoleWide, LeadAndTrailByteAreOneDoubleWidthCharacter) {
  MemoryConsole con;
  con.put_string(sjis("漢"));
  con.put_char('\x8E');  // a lead byte waits for its trail byte, even in another call
  con.put_char('\x9A');
  EXPECT_EQ(con.cell(1, 1).kind, CellKind::wide_left);
  EXPECT_EQ(con.cell(2, 1).kind, CellKind::wide_right);
  EXPECT_EQ(con.cell(1, 1).code, con.cell(2, 1).code);
  EXPECT_EQ(row_trimmed(con, 1), "漢字");
  EXPECT_EQ(con.row_bytes(1).substr(0, 4), sjis("漢字"));
  con.put_string("\x88\r");  // a lead byte without its trail byte stands alone
  EXPECT_EQ(con.cell(5, 1), (Cell{0x88, 0x0F, CellKind::single}));
  EXPECT_EQ(con.cursor_column(), 1);
}

TEST(MemoryConsoleWide, AtTheRightEdgeItMovesToTheNextLine) {
  struct Case {
    int left, right;  // window columns
  };
  for (const Case& c : {Case{1, 80}, Case{11, 30}}) {
    MemoryConsole con;
    con.set_window(c.left, 3, c.right, 6);
    con.goto_xy(c.right - c.left + 1, 1);
    con.put_string(sjis("漢") + "x");
    EXPECT_EQ(con.cell(c.right, 3).code, ' ') << c.right;
    EXPECT_EQ(con.cell(c.left, 4).kind, CellKind::wide_left) << c.right;
    EXPECT_EQ(con.cell(c.left + 2, 4).code, 'x') << c.right;
    if (c.right < kScreenColumns) {
      EXPECT_EQ(con.cell(c.right + 1, 3).code, ' ');
    }
  }
  // Exactly fitting at the edge: it stays, and the cursor wraps.
  MemoryConsole con;
  con.goto_xy(79, 1);
  con.put_string(sjis("漢"));
  EXPECT_EQ(con.cell(79, 1).kind, CellKind::wide_left);
  EXPECT_EQ(con.cursor_row(), 2);
  EXPECT_EQ(con.cursor_column(), 1);
}

TEST(MemoryConsoleWide, OverwritingHalfLeavesABlank) {
  struct Case {
    int column;        // where the new text goes, over "漢字" at columns 1-4
    const char* text;  // UTF-8
    const char* row;   // the row afterwards
  };
  const Case cases[] = {
      {1, "a", "a 字"},   // left half of 漢
      {2, "a", " a字"},   // right half of 漢
      {2, "語", " 語 "},  // a wide character over both neighbours' halves
      {3, "ab", "漢ab"}, {4, "a", "漢 a"},
  };
  for (const Case& c : cases) {
    MemoryConsole con;
    con.put_string(sjis("漢字"));
    con.goto_xy(c.column, 1);
    con.put_string(sjis(c.text));
    EXPECT_EQ(row_text(con, 1, 1, 4), c.row) << c.column << " " << c.text;
  }
  MemoryConsole con;  // clear_to_eol from a right half
  con.put_string(sjis("漢字"));
  con.goto_xy(4, 1);
  con.clear_to_eol();
  EXPECT_EQ(row_text(con, 1, 1, 4), "漢  ");
  con.goto_xy(40, 1);  // a window edge through a double-width character
  con.put_string(sjis("字"));
  con.set_window(1, 1, 40, 25);
  con.goto_xy(1, 1);
  con.clear_to_eol();
  EXPECT_EQ(con.cell(41, 1), (Cell{' ', 0x0F, CellKind::single}));
}

TEST(MemoryConsoleWide, ScrollingANarrowWindowRepairsCutCharacters) {
  MemoryConsole con;
  con.goto_xy(9, 2);
  con.put_string(sjis("漢字"));  // columns 9-12 of row 2, across the window's left edge
  con.set_window(10, 1, 20, 2);
  con.goto_xy(1, 2);
  con.put_string("\n");
  // Row 1 got the window's part: the right half of 漢 became a blank, 字 is whole.
  EXPECT_EQ(con.cell(10, 1), (Cell{' ', 0x0F, CellKind::single}));
  EXPECT_EQ(row_text(con, 1, 11, 2), "字");
  // Row 2 kept the left half of 漢 outside the window: a blank now.
  for (int column = 9; column <= 12; ++column) {
    EXPECT_EQ(con.cell(column, 2).kind, CellKind::single) << column;
  }
}

TEST(MemoryConsoleSave, RoundTrip) {
  MemoryConsole con;
  con.set_attribute(0x20F);
  con.put_string(sjis("画面ｶﾅ") + "abc\x01");
  con.goto_xy(78, 25);  // at 79 the cursor would wrap and scroll the screen
  con.set_attribute(0x803);
  con.put_string(sjis("端"));
  ScreenBuffer buffer{};
  con.save_screen(buffer);
  const CellGrid before = con.cells();
  con.text_mode_25();
  EXPECT_NE(con.cells(), before);
  con.restore_screen(buffer);
  EXPECT_EQ(con.cells(), before);
  // 4000 bytes of codes, then 4000 of attributes.
  EXPECT_EQ(buffer[2 * 4], 0xB6);  // ｶ
  EXPECT_EQ(buffer[4000 + 2 * 4], 0x0F);
  EXPECT_EQ(buffer[4000 + 2 * 4 + 1], 0x02);
}

TEST(MemoryConsoleSave, RestoringAnyBufferGivesConsistentCells) {
  ScreenBuffer buffer;
  for (std::size_t i = 0; i < buffer.size(); ++i) buffer[i] = static_cast<std::uint8_t>(i * 37);
  MemoryConsole con;
  con.restore_screen(buffer);
  for (int row = 1; row <= kScreenRows; ++row) {
    for (int column = 1; column <= kScreenColumns; ++column) {
      const Cell& c = con.cell(column, row);
      if (c.kind == CellKind::wide_left) {
        ASSERT_LT(column, kScreenColumns);
        EXPECT_EQ(con.cell(column + 1, row).kind, CellKind::wide_right);
      }
      if (c.kind == CellKind::wide_right) {
        ASSERT_GT(column, 1);
        EXPECT_EQ(con.cell(column - 1, row).kind, CellKind::wide_left);
      }
      if (c.kind == CellKind::single) {
        EXPECT_LE(c.code, 0xFF);
      }
    }
  }
}

TEST(MemoryConsoleFormat, ConversionsAndWidths) {
  MemoryConsole con;
  con.print_formatted("%5i|%-4u|%lu|%3s|%c|%s", -42, 7u, 4000000000ul, "ab", 'Z', "end");
  EXPECT_EQ(row_trimmed(con, 1), "  -42|7   |4000000000| ab|Z|end");
}

TEST(MemoryConsoleFormat, OutputIsBoundedAndNeverEndsInHalfACharacter) {
  std::string wide;
  for (int i = 0; i < 1000; ++i) wide += sjis("漢");  // 2000 bytes
  MemoryConsole con;
  con.print_formatted("%s", wide.c_str());
  // 1023 bytes would cut the last character: 1022 bytes are written, 511 characters.
  EXPECT_EQ(con.cursor_row(), 13);
  EXPECT_EQ(con.cursor_column(), 1022 - 12 * 80 + 1);
  EXPECT_EQ(con.cell(1022 - 12 * 80, 13).kind, CellKind::wide_right);
  con.put_string("x");
  EXPECT_EQ(con.cell(1022 - 12 * 80 + 1, 13).code, 'x');  // no lead byte was left waiting
  MemoryConsole ascii;
  ascii.print_formatted("%s", std::string(5000, 'a').c_str());
  EXPECT_EQ(ascii.cursor_row(), 1023 / 80 + 1);
  EXPECT_EQ(ascii.cursor_column(), 1023 % 80 + 1);
}

TEST(MemoryConsoleKeys, ScriptedKeysAndShiftState) {
  MemoryConsole con;
  con.push_key(0x1D61);
  con.push_shift(kShiftBit);
  con.push_key(0x1D41, kShiftBit);
  int waits = 0;
  con.on_idle_wait = [&](int wait_ms) {
    EXPECT_EQ(wait_ms, 250);
    ++waits;
  };
  EXPECT_EQ(con.poll_key(250), 0x1D61);
  EXPECT_EQ(con.poll_key(250), 0);  // the modifier change is a pass without a key
  EXPECT_EQ(con.shift_state(), kShiftBit);
  EXPECT_EQ(con.wait_key(), 0x1D41);
  EXPECT_EQ(waits, 0);
  EXPECT_EQ(con.poll_key(250), 0);
  EXPECT_EQ(waits, 1);
  EXPECT_THROW(con.wait_key(), KeyScriptExhausted);
}

}  // namespace
}  // namespace qx
