#include "fileops/resort.hpp"

#include <cstring>

#include "core/qx.hpp"
#include "headers/header_scan.hpp"
#include "panes/paths.hpp"

namespace qx {
namespace {

// The display name of the pane's cursor entry, before the pane is read again; empty in an
// empty pane, whose slots are stale.
struct CursorName {
  char text[sizeof FileEntry::display_name] = {};
};

CursorName cursor_name(const Qx& qx, int pane) {
  CursorName name;
  const PaneState& state = qx.pane[pane];
  if (state.cursor >= 0 && state.cursor < state.entry_count) {
    std::memcpy(name.text, qx.file_table[pane][state.cursor].display_name, sizeof name.text);
  }
  return name;
}

// The cursor on the first entry named `name` (0 when none is), the list from its first entry.
void place_on(Qx& qx, int pane, const CursorName& name) {
  PaneState& state = qx.pane[pane];
  state.cursor = 0;
  state.top = 0;
  if (name.text[0] == '\0') return;
  for (int j = 0; j < state.entry_count; ++j) {
    if (std::strcmp(qx.file_table[pane][j].display_name, name.text) == 0) {
      state.cursor = static_cast<std::int16_t>(j);
      return;
    }
  }
}

}  // namespace

void resort_keep_cursor(Qx& qx) {
  const int current = qx.current_pane;
  const int other = current ^ 1;
  // Both names are taken before either read: a read of one pane copies its listing into the
  // other when both show the same directory.
  const CursorName current_name = cursor_name(qx, current);
  const CursorName other_name = cursor_name(qx, other);
  // The plain re-read of a pane: a drive that has gone moves the pane to the temporary
  // directory instead of ending the program when its free space cannot be read.
  set_pane_dir(qx, current, nullptr);
  place_on(qx, current, current_name);
  if (qx.display.two_pane) set_pane_dir(qx, other, nullptr);
  if (qx.display.two_pane || qx.same_path) place_on(qx, other, other_name);
  // Set last: a read while both panes show one directory rebuilds the header cache.
  restart_header_scan(qx, qx.pane[current].cursor);
}

}  // namespace qx
