// The file list view: the current pane's entries in rows 4-20 with their headers, the other
// pane's list beside it in the two-pane display, the key help rows 21-22 and the clock.
#pragma once

#include <cstdint>

#include "dos/clock.hpp"

namespace qx {

struct Qx;

// Draws the current pane's list (its `top` already brought in line by the scrolling rule), the
// key help pair that the shift bits of `current_key` choose and the clock. Leaves the message
// area set as the output window.
void draw_file_list(Qx& qx);

// What changes on a pass of the main loop that nothing else touched: the clock at `now`.
// Leaves the message area set as the output window.
void draw_clock_only(Qx& qx, const dos::DateTime& now);

// The list row of entry `index` of the current pane, drawn again after its header was filled;
// nothing when the entry is not on the page. Leaves the message area set as the output window.
void draw_list_entry(Qx& qx, int index);

// Draws the other pane's list from `other_column` to the right edge, without headers; brings
// that pane's `top` to its cursor first. Part of the title redraw in the two-pane display;
// leaves the message area set as the output window, as every redraw does.
void draw_other_pane_list(Qx& qx);

// The key help pair (0 none, 1 SHIFT, 2 CTRL, 3 GRPH) that the shift bits of a key code choose.
int help_pair_for(std::uint16_t key_code);

}  // namespace qx
