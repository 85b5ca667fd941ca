// Reading the panes again after a change of sort order, each cursor kept on its entry.
#pragma once

namespace qx {

struct Qx;

// Re-reads the current pane in the order of `sort_mode` (and the other pane as well when both
// are shown); each pane's cursor goes to the entry it was on, by display name (the first entry
// when it is gone), with the list from its first entry. The header scan starts at the current
// pane's cursor. A pane whose listing was copied from the current one because both show the
// same directory keeps its cursor on its entry too. A pane whose drive can no longer be used
// moves to the temporary directory, as a plain re-read does.
void resort_keep_cursor(Qx& qx);

}  // namespace qx
