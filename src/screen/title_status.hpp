// The title and status area: the title row with the date, the status row with the free space
// and totals of both panes, and the path row with both panes' directories and masks.
#pragma once

namespace qx {

struct Qx;

// Redraws rows 1-3 (and the other pane's list in the two-pane display), refreshes `date_text`,
// remembers the clock's minute and sets `idle_minutes` to 0. Leaves the message area set as
// the output window.
void draw_title_status(Qx& qx);

}  // namespace qx
