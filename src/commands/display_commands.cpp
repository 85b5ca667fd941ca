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

template <std::int16_t kMode>
Flow sort_by(Qx& qx) {
  qx.sort_mode = kMode;
  resort_keep_cursor(qx);
  return Flow::next;
}

Flow options(Qx& qx) {
  char* letters = command_word(qx, 1);
  if (letters[0] != '\0') set_display_options(qx, letters);
  compute_widths(qx);
  return Flow::next;
}

void toggle(std::int16_t& flag) { flag = flag != 0 ? 0 : 1; }

Flow size_column(Qx& qx) {
  toggle(qx.display.size_column);
  compute_widths(qx);
  return Flow::next;
}

// None, then the date, then date and time, then none again.
Flow date_columns(Qx& qx) {
  qx.display.date_columns = static_cast<std::int16_t>((qx.display.date_columns + 1) % 3);
  compute_widths(qx);
  return Flow::next;
}

Flow two_pane(Qx& qx) {
  toggle(qx.display.two_pane);
  compute_widths(qx);
  return Flow::next;
}

// The attribute letters take their room from the header column: the widths stay.
Flow attr_letters(Qx& qx) {
  toggle(qx.display.attr_letters);
  return Flow::next;
}

constexpr std::array<InternalCommand, 12> kCommands = {{
    {"s0", sort_by<0>},
    {"s1", sort_by<1>},
    {"s2", sort_by<2>},
    {"s3", sort_by<3>},
    {"s4", sort_by<4>},
    {"s5", sort_by<5>},
    {"s6", sort_by<6>},
    {"on", options},
    {"si", size_column},
    {"da", date_columns},
    {"uo", two_pane},
    {"at", attr_letters},
}};

}  // namespace

std::span<const InternalCommand> display_commands() { return kCommands; }

}  // namespace qx
