// Marking the entries of the current pane by comparison with the other pane.
#pragma once

namespace qx {

struct Qx;

// Marks entries of the current pane against the entries of the same display name in the other
// pane, by the first byte of `mode` (upper-cased in place): E those the other pane has too,
// N those newer than it there, O those older, U those it lacks. Directories, volume labels and
// system files take part on neither side; marks already set stay. Any other letter marks
// nothing. The marked totals are counted again in every case.
void compare_mark(Qx& qx, char* mode);

}  // namespace qx
