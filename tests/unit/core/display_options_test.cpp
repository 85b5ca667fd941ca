/*
 * Checks how option letters become display settings, how those settings become column positions,
 * and how a pane's top entry follows its cursor. The option tests work on one Qx:
 * set_display_options fills its display field, and compute_widths then derives header_width and
 * other_column from that field, so it has to run after each change. The scrolling test needs no Qx
 * and passes a bare PaneState to apply_scrolling_rule.
 */
#include "core/display_options.hpp"

#include <gtest/gtest.h>

#include <string>

#include "console/memory_console.hpp"
#include "core/qx.hpp"
#include "screen/scrolling.hpp"
#include "support/dos_fixture.hpp"
#include "support/manual_clock.hpp"

namespace qx {
namespace {

class DisplayOptionsTest : public ::testing::Test {
 protected:
  test::DosFixture fx;
  MemoryConsole con;
  test::ManualClock clock;
  // Declared last because members are built in declaration order and this one takes the three
  // above.
  Qx qx{fx.dos, con, clock};
};

TEST_F(DisplayOptionsTest, WidthsFollowTheTable) {
  struct Row {
    int u, s, d, header_width, other_column;
  };
  // With one pane, a size column takes 8 from the header width and each date step 9. With two
  // panes the header loses twice that, while other_column loses it once: for {1, 1, 2}, 53 - 16 -
  // 36 = 1 and 67 - 8 - 18 = 41.
  const Row table[] = {
      {0, 0, 0, 67, 81}, {0, 0, 1, 58, 81}, {0, 0, 2, 49, 81}, {0, 1, 0, 59, 81},
      {0, 1, 1, 50, 81}, {0, 1, 2, 41, 81}, {1, 0, 0, 53, 67}, {1, 0, 1, 35, 58},
      {1, 0, 2, 17, 49}, {1, 1, 0, 37, 59}, {1, 1, 1, 19, 50}, {1, 1, 2, 1, 41},
  };
  for (const Row& r : table) {
    qx.display = {r.s != 0, static_cast<DateColumns>(r.d), r.u != 0, false};
    compute_widths(qx);
    EXPECT_EQ(qx.header_width, r.header_width) << r.u << r.s << r.d;
    EXPECT_EQ(qx.other_column, r.other_column) << r.u << r.s << r.d;
  }
}

TEST_F(DisplayOptionsTest, LettersSwitchOptionsAndTheLaterOfDAndTCounts) {
  struct Case {
    const char* letters;
    DisplayOptions expected;  // size, date, two-pane, attribute letters
  };
  const Case cases[] = {
      {"", {false, DateColumns::none, false, false}},
      {"dt", {false, DateColumns::date_and_time, false, false}},
      {"TD", {false, DateColumns::date, false, false}},
      {"A", {false, DateColumns::none, false, true}},
      {"usxa", {true, DateColumns::none, true, true}},
      {"_S_T", {true, DateColumns::date_and_time, false, false}},
      // A double-byte character is one character: its trail byte is no option letter.
      {"\x83\x41\x83\x54\x83\x55", {false, DateColumns::none, false, false}},
      {"\x83\x41u", {false, DateColumns::none, true, false}},
  };
  for (const Case& c : cases) {
    // Every option starts switched on, so a case also shows that letters left out turn theirs off,
    // as the empty string does for all four.
    qx.display = {true, DateColumns::date, true, true};
    std::string letters = c.letters;
    set_display_options(qx, letters.data());
    EXPECT_EQ(qx.display.size_column, c.expected.size_column) << c.letters;
    EXPECT_EQ(qx.display.date_columns, c.expected.date_columns) << c.letters;
    EXPECT_EQ(qx.display.two_pane, c.expected.two_pane) << c.letters;
    EXPECT_EQ(qx.display.attr_letters, c.expected.attr_letters) << c.letters;
  }
}

TEST_F(DisplayOptionsTest, NoLettersChangeNothingAndAttributeLettersKeepTheWidths) {
  qx.display = {true, DateColumns::date_and_time, true, false};
  set_display_options(qx, nullptr);
  EXPECT_EQ(qx.display.date_columns, DateColumns::date_and_time);
  std::string letters = "A";
  // "A" alone drops the date columns and the second pane, hence the widths of the plain
  // single-pane row.
  set_display_options(qx, letters.data());
  compute_widths(qx);
  EXPECT_EQ(qx.header_width, 67);
  EXPECT_EQ(qx.other_column, 81);
}

TEST(ScrollingRule, KeepsTheCursorOnTheFirstSixteenRowsAndTheListFilled) {
  struct Case {
    int entries, top, cursor, expected_top;
  };
  // Sixteen rows put the lowest top for cursor 19 at 19 - 15 = 4, and the highest for 20 entries
  // plus the marker at 21 - 16 = 5. A cursor above the top becomes the top, and a list shorter
  // than the page starts at 0.
  const Case cases[] = {
      {20, 0, 19, 4},   // entries 4-19 and the end marker
      {20, 10, 19, 5},  // pulled down so the page ends with the end marker
      {20, 10, 3, 3},  {5, 3, 4, 0}, {0, 2, 0, 0},
  };
  for (const Case& c : cases) {
    PaneState pane;
    pane.entry_count = static_cast<std::int16_t>(c.entries);
    pane.top = static_cast<std::int16_t>(c.top);
    pane.cursor = static_cast<std::int16_t>(c.cursor);
    apply_scrolling_rule(pane);
    EXPECT_EQ(pane.top, c.expected_top) << c.entries << " " << c.top << " " << c.cursor;
  }
}

}  // namespace
}  // namespace qx
