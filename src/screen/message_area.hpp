// The three-row message area at the bottom of the screen (rows 23-25), the output window that
// every redraw leaves set: later messages appear there.
#pragma once

#include "console/console.hpp"
#include "core/state.hpp"

namespace qx {

inline constexpr int kMessageAreaTop = 23;

// Sets the message area as the output window, the cursor on its last row, ordinary text.
inline void enter_message_area(Console& con) {
  con.set_window(1, kMessageAreaTop, kScreenColumns, kScreenRows);
  con.goto_xy(1, kScreenRows - kMessageAreaTop + 1);
  con.set_attribute(kTextAttribute);
}

}  // namespace qx
