// The title and status area: the title row with the date, the status row with the free space
// and totals of both panes, and the path row with both panes' directories and masks.
#pragma once

namespace qx {

struct Qx;

// Redraws rows 1-3 (and the other pane's list in the two-pane display) from the state and the
// clock, changing neither (the idle count's moments are its callers': app/idle_count.hpp).
// Leaves the message area set as the output window.
void draw_title_status(Qx& qx);

}  // namespace qx
