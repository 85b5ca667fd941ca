/*
 * Builds a Qx on a DOS fixture, a memory console and a manual clock, and checks its members before
 * any call is made on it.
 */
#include "core/qx.hpp"

#include <gtest/gtest.h>

#include <cstring>

#include "console/memory_console.hpp"
#include "support/dos_fixture.hpp"
#include "support/manual_clock.hpp"

namespace qx {
namespace {

TEST(State, InitialValuesBeforeAnythingIsRead) {
  test::DosFixture fx;
  MemoryConsole con;
  test::ManualClock clock;
  // Declared last, so it is destroyed before the three objects it was given.
  Qx qx(fx.dos, con, clock);
  EXPECT_EQ(qx.sort_mode, 1);
  EXPECT_EQ(qx.current_pane, 0);
  for (const PaneState& pane : qx.pane) {
    EXPECT_STREQ(pane.mask, "*.*");
    EXPECT_EQ(pane.cluster_size, 1024);
    EXPECT_EQ(pane.entry_count, 0);
    EXPECT_EQ(pane.cursor, 0);
  }
  EXPECT_EQ(qx.bindings[0].code, kEndRow);  // the end row exists before any key file
  for (const ExtRule& rule : qx.ext_rules) {
    EXPECT_EQ(rule.mode, 99);
    EXPECT_EQ(rule.label, qx.ext_text_area.data());  // the empty text at the area's start
  }
  for (const auto& row : qx.key_help_rows) EXPECT_STREQ(row.data(), "");
  // One sum checks four settings: it is 0 when all four are 0, as long as none is negative.
  EXPECT_EQ(qx.display.size_column + qx.display.date_columns + qx.display.two_pane +
                qx.display.attr_letters,
            0);
  EXPECT_FALSE(qx.user_screen);
}

}  // namespace
}  // namespace qx
