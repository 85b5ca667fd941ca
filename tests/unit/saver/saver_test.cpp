// The screen saver on the in-memory console with a clock that its waits advance.
#include "saver/saver.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/memory_console.hpp"
#include "saver/random.hpp"
#include "saver/time_text.hpp"
#include "support/manual_clock.hpp"
#include "support/screen_text.hpp"

namespace qx::saver {
namespace {

using test::row_trimmed;

constexpr std::uint16_t kSpaceKey = 0x3420;
constexpr std::uint16_t kRed = 4, kGreen = 2, kYellow = 6, kBlue = 1, kMagenta = 5, kCyan = 3;
constexpr std::uint16_t kWhite = 7;
constexpr char kBannerText[] = "qxss スクリーンセーバー  キーを押すと戻ります";

// A time line as the screen shows it.
struct Line {
  std::string text;  // the row without its leading and trailing blanks
  int column = 0;    // where "Time:" begins
  std::uint16_t attribute = 0;
};

class SaverTest : public ::testing::Test {
 protected:
  // Runs the saver until it has printed `lines` time lines, then presses a key. Each wait
  // advances the clock by the time it asked for; the line printed before it is recorded.
  void run_lines(std::size_t lines) {
    con.on_idle_wait = [this, lines](int wait_ms) {
      waits.push_back(wait_ms);
      cursor_shapes.push_back(con.cursor_shape());
      key_line_during.push_back(con.function_key_line_shown());
      if (wait_ms == 0) {
        last_screen = con.cells();  // the first poll, after the banner
      } else {
        record_new_line();
      }
      clock.advance_ms(wait_ms);
      if (printed.size() >= lines) con.push_key(kSpaceKey);
    };
    run_saver(con, clock);
  }

  // The line just printed sits three rows above the cursor (the line ends scroll by three).
  void record_new_line() {
    if (con.cells() == last_screen) return;
    last_screen = con.cells();
    const int row = con.cursor_row() - 3;
    ASSERT_GE(row, 1);
    const std::string text = row_trimmed(con, row);
    const std::size_t start = text.find_first_not_of(' ');
    ASSERT_NE(start, std::string::npos);
    const int column = static_cast<int>(start) + 1;
    printed.push_back({text.substr(start), column, con.cell(column, row).attribute});
  }

  MemoryConsole con;
  test::ManualClock clock{{2026, 12, 20, 9, 5, 7, 250}};
  CellGrid last_screen = con.cells();
  std::vector<Line> printed;
  std::vector<int> waits;
  std::vector<int> cursor_shapes;
  std::vector<bool> key_line_during;
};

TEST_F(SaverTest, KeyAlreadyWaitingEndsItAfterTheBannerBeforeAnyLine) {
  con.push_key(kSpaceKey);
  run_lines(0);
  EXPECT_TRUE(con.script_empty()) << "the key is taken out of the input";
  EXPECT_EQ(row_trimmed(con, 2), kBannerText);
  EXPECT_EQ(con.cell(1, 2).attribute & 0x0F, kWhite);
  EXPECT_FALSE(test::screen_contains(con, "Time:"));
  EXPECT_TRUE(waits.empty());
  EXPECT_EQ(con.cursor_shape(), 1);
  EXPECT_EQ(con.attribute(), 0x07) << "attributes reset at the end";
}

TEST_F(SaverTest, OneLinePerSecondInCyclingColours) {
  run_lines(8);
  ASSERT_EQ(printed.size(), 8u);
  const std::uint16_t colours[] = {kRed, kGreen, kYellow, kBlue, kMagenta, kCyan, kRed, kGreen};
  const char* times[] = {"09:05:07", "09:05:08", "09:05:09", "09:05:10",
                         "09:05:11", "09:05:12", "09:05:13", "09:05:14"};
  for (std::size_t i = 0; i < printed.size(); ++i) {
    EXPECT_EQ(printed[i].text, std::string("Time:") + times[i]) << i;
    EXPECT_EQ(printed[i].attribute & 0x0F, colours[i]) << i;
  }
  EXPECT_EQ(printed[6].attribute, printed[0].attribute) << "the seventh line is 31 again";
}

TEST_F(SaverTest, LinesMoveOneToSixtyThreeColumnsAndVary) {
  run_lines(40);
  ASSERT_EQ(printed.size(), 40u);
  bool moved = false;
  for (const Line& line : printed) {
    EXPECT_GE(line.column, 2);
    EXPECT_LE(line.column, 64);
    moved = moved || line.column != printed[0].column;
  }
  EXPECT_TRUE(moved);
}

TEST_F(SaverTest, WaitsUntilTheNextSecondInsteadOfSpinning) {
  run_lines(5);
  // The first poll does not wait; then each wait reaches the clock's next second, from
  // 09:05:07.250 first, then a whole second each.
  EXPECT_EQ(waits, (std::vector<int>{0, 750, 1000, 1000, 1000, 1000}));
}

TEST_F(SaverTest, SameColumnsAtEveryStart) {
  run_lines(10);
  std::vector<int> first;
  for (const Line& line : printed) first.push_back(line.column);
  MemoryConsole again;
  std::vector<int> second;
  int lines = 0;
  again.on_idle_wait = [&](int wait_ms) {
    clock.advance_ms(wait_ms);
    if (++lines == 10) again.push_key(kSpaceKey);
  };
  run_saver(again, clock);
  // The second run's lines, read from its screen bottom up: 8 lines fit in 25 rows.
  for (int row = 22; row >= 1 && second.size() < 8; row -= 3) {
    const std::string text = row_trimmed(again, row);
    second.insert(second.begin(), static_cast<int>(text.find('T')) + 1);
  }
  ASSERT_EQ(second.size(), 8u);
  EXPECT_EQ(second, std::vector<int>(first.begin() + 2, first.end()));
}

TEST_F(SaverTest, CursorHiddenWhileRunningAndBlockAfter) {
  con.set_cursor_shape(2);
  run_lines(2);
  for (int shape : cursor_shapes) EXPECT_EQ(shape, 0);
  EXPECT_EQ(con.cursor_shape(), 1);
}

TEST_F(SaverTest, FunctionKeyLineHiddenWhileRunningOnlyWhenItWasShown) {
  for (bool shown : {true, false}) {
    SCOPED_TRACE(shown);
    key_line_during.clear();
    printed.clear();
    if (shown) {
      con.show_function_key_line();
    } else {
      con.hide_function_key_line();
    }
    run_lines(printed.size() + 2);
    for (bool during : key_line_during) EXPECT_FALSE(during);
    EXPECT_EQ(con.function_key_line_shown(), shown);
  }
}

TEST(SaverTimeText, TwoDigitsEachWithLeadingZeros) {
  struct Case {
    dos::DateTime time;
    const char* text;
  };
  const Case cases[] = {
      {{2026, 1, 1, 9, 5, 7, 999}, "09:05:07"},
      {{2026, 1, 1, 0, 0, 0, 0}, "00:00:00"},
      {{2026, 1, 1, 23, 59, 59, 0}, "23:59:59"},
      {{2026, 1, 1, 12, 30, 1, 500}, "12:30:01"},
  };
  for (const Case& c : cases) EXPECT_STREQ(make_time_text(c.time).data(), c.text);
}

TEST(SaverColour, CyclesThirtyOneToThirtySix) {
  std::uint16_t colour = kFirstColour;
  std::vector<int> seen;
  for (int i = 0; i < 13; ++i) {
    seen.push_back(colour);
    colour = next_colour(colour);
  }
  EXPECT_EQ(seen, (std::vector<int>{31, 32, 33, 34, 35, 36, 31, 32, 33, 34, 35, 36, 31}));
}

TEST(SaverColumn, OffsetRunsFromOneToSixtyThree) {
  struct Case {
    int r, offset;
  };
  const Case cases[] = {{0, 1}, {520, 1}, {521, 2}, {16384, 32}, {32767, 63}};
  for (const Case& c : cases) EXPECT_EQ(column_offset(c.r), c.offset) << c.r;
}

TEST(SaverRandom, SameSequenceAtEveryStartWithinItsRange) {
  Random a, b;
  int low = kRandomMax, high = 0;
  for (int i = 0; i < 100000; ++i) {
    const int r = a.next();
    ASSERT_EQ(r, b.next()) << i;
    low = std::min(low, r);
    high = std::max(high, r);
  }
  EXPECT_EQ(low, 0);
  EXPECT_EQ(high, kRandomMax);
}

}  // namespace
}  // namespace qx::saver
