// One entry of a file list: its coloured name part and the size, date and time columns that
// the display options ask for. Shared by the current pane's list and the other pane's.
#pragma once

#include <cstdint>

#include "console/console.hpp"
#include "core/state.hpp"

namespace qx {

// Columns of the name part of an entry row.
inline constexpr int kNameColumns = 13;  // display_name and the marker

// The look of an entry row, chosen by the first attribute bit that fits.
struct EntryLook {
  std::uint16_t name_attribute;
  char marker;
  std::uint16_t rest_attribute;  // size, date, time and header columns
};

EntryLook entry_look(std::uint8_t attr, bool on_cursor);

// Writes the name part and the size, date and time columns of `entry` at the cursor, in at
// most `max_columns` columns (a figure wider than its column shifts the rest of the row, which
// is cut there). Leaves the attribute for the rest of the row set; returns the columns written.
int put_entry_row(Console& con, const FileEntry& entry, bool on_cursor,
                  const DisplayOptions& options, int max_columns);

}  // namespace qx
