// Filling a pane from its directory, and the pane's counts and totals.
#pragma once

namespace qx {

struct Qx;

// Re-reads pane `pane` from its path and mask: one search with attribute mask 0xFF, each entry
// inserted at its sorted place, at most 256 entries (more are cut with a message). Refreshes
// the drive figures, counts and marked totals; copies the listing to the other pane when both
// show the same path; rebuilds the header cache when the pane is current or the paths agree.
void read_pane(Qx& qx, int pane);

// file_count and total_kb of the pane: entries that are neither directories nor labels, their
// sizes raised to cluster multiples, in kB (units of 1000).
void count_pane_files(Qx& qx, int pane);

// cluster_size and free_kb of the pane's drive, shared with the other pane on the same drive.
// A refused request ends the program with "getdiskfree".
void read_disk_free(Qx& qx, int pane);

}  // namespace qx
