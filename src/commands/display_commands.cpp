// Internal commands: s0-s6 on si da uo at. The sort order re-reads the panes with their
// cursors kept; the display options recompute the column widths.
#include <array>

#include "commands/internal.hpp"
#include "commands/split_words.hpp"
#include "core/display_options.hpp"
#include "core/qx.hpp"
#include "fileops/resort.hpp"

namespace qx {
namespace {

template <SortMode kMode>
LineResult sort_by(Qx& qx) {
  qx.sort_mode = kMode;
  resort_keep_cursor(qx);
  return Flow::next;
}

LineResult options(Qx& qx) {
  char* letters = command_word(qx, 1);
  if (letters[0] != '\0') set_display_options(qx, letters);
  compute_widths(qx);
  return Flow::next;
}

void toggle(bool& flag) { flag = !flag; }

DateColumns next_date_columns(DateColumns columns) {
  switch (columns) {
    case DateColumns::none:
      return DateColumns::date;
    case DateColumns::date:
      return DateColumns::date_and_time;
    case DateColumns::date_and_time:
      break;
  }
  return DateColumns::none;
}

LineResult size_column(Qx& qx) {
  toggle(qx.display.size_column);
  compute_widths(qx);
  return Flow::next;
}

// None, then the date, then date and time, then none again.
LineResult date_columns(Qx& qx) {
  qx.display.date_columns = next_date_columns(qx.display.date_columns);
  compute_widths(qx);
  return Flow::next;
}

LineResult two_pane(Qx& qx) {
  toggle(qx.display.two_pane);
  compute_widths(qx);
  return Flow::next;
}

// The attribute letters take their room from the header column: the widths stay.
LineResult attr_letters(Qx& qx) {
  toggle(qx.display.attr_letters);
  return Flow::next;
}

constexpr std::array<InternalCommand, 12> kCommands = {{
    {"s0", sort_by<SortMode::search_order>},
    {"s1", sort_by<SortMode::name>},
    {"s2", sort_by<SortMode::extension>},
    {"s3", sort_by<SortMode::newest_first>},
    {"s4", sort_by<SortMode::oldest_first>},
    {"s5", sort_by<SortMode::largest_first>},
    {"s6", sort_by<SortMode::smallest_first>},
    {"on", options},
    {"si", size_column},
    {"da", date_columns},
    {"uo", two_pane},
    {"at", attr_letters},
}};

}  // namespace

std::span<const InternalCommand> display_commands() { return kCommands; }

}  // namespace qx
