// The scrolling rule of the file list: keeps the cursor inside the 17 list rows, never on the
// 17th, and the list filled as far as the entries allow.
#pragma once

#include "core/state.hpp"

namespace qx {

// The first two steps bring `top` to the cursor; `fill_to_end` adds the third, which pulls the
// list down so that no page ends early (the other pane's list uses the first two only).
inline void apply_scrolling_rule(PaneState& pane, bool fill_to_end = true) {
  if (pane.top > pane.cursor) {
    pane.top = pane.cursor;
  } else if (pane.top + 16 <= pane.cursor) {
    pane.top = static_cast<std::int16_t>(pane.cursor - 15);
  }
  if (fill_to_end && pane.top + 16 > pane.entry_count) {
    pane.top = static_cast<std::int16_t>(pane.entry_count - 15);
    if (pane.top < 0) pane.top = 0;
  }
}

}  // namespace qx
