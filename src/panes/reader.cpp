// The directory reader: one search, each entry at its sorted place.
#include "panes/reader.hpp"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "core/messages.hpp"
#include "core/qx.hpp"
#include "panes/descriptions.hpp"
#include "panes/entry.hpp"
#include "panes/marks.hpp"
#include "panes/sort.hpp"

namespace qx {

namespace {

constexpr std::uint8_t kFindEverything = 0xFF;

// Inserts `entry` at its sorted place among the first `count` entries of `table`.
void insert_entry(FileTable& table, int count, SortMode sort_mode, const FileEntry& entry) {
  const int j = insertion_index(sort_mode, table.data(), count, entry);
  std::copy_backward(table.begin() + j, table.begin() + count, table.begin() + count + 1);
  table[j] = entry;
}

// Fills the pane's table from the search of path + mask; returns the number of entries. A
// directory with more entries than the table takes is cut; the rest are counted only.
int read_entries(Qx& qx, int pane) {
  PaneState& state = qx.pane[pane];
  state.entries_left_out = 0;
  char pattern[sizeof state.path + sizeof state.mask];
  std::snprintf(pattern, sizeof pattern, "%s%s", state.path, state.mask);
  // Held before it is read: what the keys then reach is the directory listed. A directory
  // that is not there holds nothing and lists nothing.
  (void)qx.dos.hold_dir(state.path, state.held);

  FileTable& table = qx.file_table[pane];
  int n = 0;
  dos::FindRecord found;
  found.in = state.held;
  for (dos::Status rc = qx.dos.find_first(pattern, kFindEverything, found); rc == dos::kOk;
       rc = qx.dos.find_next(found)) {
    if (is_dot_entry(found)) continue;
    if (n == kPaneEntries) {
      // The rest is only counted: their kinds are all the search must tell.
      found.detail = dos::FindDetail::kinds;
      ++state.entries_left_out;
      continue;
    }
    insert_entry(table, n, qx.sort_mode, make_entry(found));
    // As the table fills, whether or not more follow.
    if (++n == kPaneEntries) qx.con.print_formatted(msg::kFmtTooManyFiles, kPaneEntries);
  }
  return n;
}

void clamp_cursor(PaneState& state) {
  if (state.entry_count > 0 && state.cursor > state.entry_count - 1) {
    state.cursor = static_cast<std::int16_t>(state.entry_count - 1);
  }
}

// The other pane shows the same directory: it takes this pane's listing and totals.
void copy_to_other_pane(Qx& qx, int pane) {
  const int other = pane ^ 1;
  const PaneState& from = qx.pane[pane];
  PaneState& to = qx.pane[other];
  to.entry_count = from.entry_count;
  to.total_kb = from.total_kb;
  to.file_count = from.file_count;
  to.held = from.held;
  to.entries_left_out = from.entries_left_out;
  std::copy_n(qx.file_table[pane].begin(), from.entry_count, qx.file_table[other].begin());
  clamp_cursor(to);
}

}  // namespace

void read_pane(Qx& qx, int pane) {
  PaneState& state = qx.pane[pane];
  qx.same_path = std::strcmp(qx.pane[0].path, qx.pane[1].path) == 0;
  read_disk_free(qx, pane);
  state.entry_count = static_cast<std::int16_t>(read_entries(qx, pane));
  count_pane_files(qx, pane);
  if (qx.same_path) copy_to_other_pane(qx, pane);
  clamp_cursor(state);
  count_marked(qx);
  if (pane == qx.current_pane || qx.same_path) rebuild_header_cache(qx, pane);
}

}  // namespace qx
