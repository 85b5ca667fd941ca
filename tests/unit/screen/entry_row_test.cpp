/*
 * Checks how one directory entry becomes one screen row, and how the text helpers below it cut and
 * clean their input. Each test places the cursor on an in-memory console, writes there, and reads
 * characters and attributes back from the cells. A row is built from left to right: twelve name
 * columns, one marker column, then the optional size (8 columns) and date and time (9 each). The
 * returned value is the number of columns written, which the last argument limits.
 */
#include "screen/entry_row.hpp"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "console/memory_console.hpp"
#include "screen/row_writer.hpp"
#include "support/screen_text.hpp"

namespace qx {
namespace {

using test::row_text;

FileEntry make_entry(const char* display_name, std::uint8_t attr, std::uint32_t size = 0) {
  FileEntry e;
  e.attr = attr;
  // Padding to twelve columns matters: the marker and the columns after it are checked at fixed
  // positions, even for a short name such as "BIG".
  std::snprintf(e.display_name, sizeof e.display_name, "%-12s", display_name);
  e.size = size;
  return e;
}

// Packs the year since 1980 above bit 8, the month from bit 5 and the day below: 2001-3-5 gives 21
// << 9 | 3 << 5 | 5 = 10853.
constexpr std::uint16_t dos_date(int year, int month, int day) {
  return static_cast<std::uint16_t>((year - 1980) << 9 | month << 5 | day);
}
// Seconds are stored in steps of two, so an odd second loses one; tests that compare the text need
// an even one, such as 8.
constexpr std::uint16_t dos_time(int hour, int minute, int second) {
  return static_cast<std::uint16_t>(hour << 11 | minute << 5 | second / 2);
}

TEST(EntryRowSizeColumn, ShowsBytesKilobytesAndKinds) {
  struct Case {
    std::uint8_t attr;
    std::uint32_t size;
    const char* expected;  // the 8 columns after the name part
  };
  // Units drop the remainder rather than round: 12,345,678 bytes show as 12345k. A directory's
  // size starts out in kB, so 0xFFFFFFFF ends one unit higher than for a file, at 4294G instead of
  // 4294M.
  const Case cases[] = {
      {0x20, 9'999'999, "9999999 "},   // seven digits still fit
      {0x20, 12'345'678, " 12345k "},  // above that, units of 1000 bytes
      {0x20, 0, "      0 "},
      {0x10, 0, " <DIR>  "},
      {0x10, 1234, "  1234k "},  // a recorded directory size, already in kB
      // 1,000,000 kB and more in MB, then GB: the figure keeps its six columns.
      {0x20, 999'999'999, "999999k "},
      {0x20, 1'000'000'000, "  1000M "},
      {0x20, 0xFFFFFFFF, "  4294M "},
      {0x10, 999'999, "999999k "},
      {0x10, 1'000'000, "  1000M "},
      {0x10, 999'999'999, "999999M "},
      {0x10, 0xFFFFFFFF, "  4294G "},
      {0x08, 0, "<LABEL> "},
      {0x50, 0, " <DIR>  "},  // a marked directory is still a directory here
  };
  for (const Case& c : cases) {
    MemoryConsole con;
    DisplayOptions options;
    options.size_column = true;
    con.goto_xy(1, 4);
    // 21 is 12 name columns, the marker and 8 size columns.
    EXPECT_EQ(put_entry_row(con, make_entry("FILE    .TXT", c.attr, c.size), false, options, 80),
              21);
    EXPECT_EQ(row_text(con, 4, 14, 8), c.expected) << c.size;
  }
}

TEST(EntryRowDateColumns, ShowDateAndTimeRightAlignedInTwoColumns) {
  MemoryConsole con;
  FileEntry e = make_entry("README  .TXT", 0x20);
  e.date = dos_date(2001, 3, 5);
  e.time = dos_time(13, 5, 8);
  DisplayOptions options;
  options.date_columns = DateColumns::date;
  con.goto_xy(1, 4);
  put_entry_row(con, e, false, options, 80);
  EXPECT_EQ(row_text(con, 4, 1, 22), "README  .TXT  1- 3- 5 ");
  options.date_columns = DateColumns::date_and_time;
  options.size_column = true;
  con.goto_xy(1, 5);
  // 39 is 13 for name and marker, 8 for the size and 9 each for date and time.
  EXPECT_EQ(put_entry_row(con, e, false, options, 80), 39);
  EXPECT_EQ(row_text(con, 5, 14, 26), "      0  1- 3- 5 13: 5: 8 ");
  // Only the last two digits of the year are shown, blank-padded: 2001 gives " 1", 1999 gives
  // "99". The size column is still on, so the date starts at 14 + 8 = 22.
  e.date = dos_date(1999, 12, 31);
  con.goto_xy(1, 6);
  put_entry_row(con, e, false, options, 80);
  EXPECT_EQ(row_text(con, 6, 22, 9), "99-12-31 ");
}

TEST(EntryRowLook, FirstFittingAttributeChoosesColoursAndMarker) {
  struct Case {
    std::uint8_t attr;
    std::uint16_t name_attribute;
    char marker;
    std::uint16_t rest_attribute;
  };
  // Several bits can be set at once, so the order of the checks decides: 0x27 is also hidden and
  // read-only but takes the system colour, and 0x03 takes read-only before hidden.
  const Case cases[] = {
      {0x50, 3, '*', 7},  // a marked directory: "*", not "\", in cyan
      {0x10, 6, '\\', 6}, {0x08, 4, ' ', 4},  {0x27, 5, ' ', 15},  // system before read-only
      {0x03, 2, ' ', 15}, {0x02, 1, ' ', 15}, {0x20, 15, ' ', 15},
  };
  for (const Case& c : cases) {
    for (bool on_cursor : {false, true}) {
      MemoryConsole con;
      DisplayOptions options;
      options.size_column = true;
      con.goto_xy(1, 4);
      put_entry_row(con, make_entry("NAME", c.attr), on_cursor, options, 80);
      // The cursor adds the underline bit to the entry's own colours, in the name, the marker and
      // the rest alike.
      const std::uint16_t hl = on_cursor ? kAttrUnderline : 0;
      EXPECT_EQ(con.cell(1, 4).attribute, c.name_attribute | hl) << int{c.attr};
      EXPECT_EQ(con.cell(12, 4).attribute, c.name_attribute | hl);  // the name is blank-padded
      EXPECT_EQ(row_text(con, 4, 13, 1), std::string(1, c.marker));
      EXPECT_EQ(con.cell(13, 4).attribute, c.name_attribute | hl);
      EXPECT_EQ(con.cell(14, 4).attribute, c.rest_attribute | hl);
      EXPECT_EQ(con.attribute(), c.rest_attribute | hl);  // left set for the header
    }
  }
}

TEST(EntryRowCut, TheRowEndsAtItsLimit) {
  MemoryConsole con;
  con.goto_xy(1, 5);
  con.put_string("X");
  FileEntry e = make_entry("BIG", 0x10, 0xFFFFFFFF);  // a recorded size of ten digits
  e.date = dos_date(2001, 3, 5);
  DisplayOptions options;
  options.size_column = true;
  options.date_columns = DateColumns::date;
  con.goto_xy(51, 4);
  // 13 + 8 columns leave 4 of the date's 9, so it stops after the month's dash.
  EXPECT_EQ(put_entry_row(con, e, false, options, 25), 25);  // 30 columns wanted
  EXPECT_EQ(row_text(con, 4, 51, 25), "BIG         \\  4294G  1- ");
  EXPECT_EQ(row_text(con, 5, 1, 1), "X");  // nothing ran on into the next row
}

TEST(RowWriter, CutsWithoutSplittingAndShowsControlBytesAsBlanks) {
  MemoryConsole con;
  con.goto_xy(1, 1);
  EXPECT_EQ(put_text(con, "ab\x88\xA4", 3), 2);  // the double-byte character does not fit
  con.goto_xy(1, 2);
  // Each control byte takes one blank, so 10 bytes and 2 padding blanks fill the 12 columns. If
  // the escape sequence reached the console as a command, it would clear row 1, which is read only
  // afterwards.
  put_padded(con, "a\x1b[2J\tb\r\n\x7f", 12);
  EXPECT_EQ(row_text(con, 1, 1, 4), "ab  ");
  EXPECT_EQ(row_text(con, 2, 1, 13), "a [2J b      ");
  EXPECT_EQ(con.cursor_column(), 13);
  EXPECT_EQ(con.cursor_row(), 2);
}

}  // namespace
}  // namespace qx
