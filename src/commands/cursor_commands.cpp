// Internal commands: up do pu pd to en ru rd. They move the cursor (and "ru", "rd" the list)
// of the current pane; the main loop's scrolling rule then keeps the cursor in view.
#include <algorithm>
#include <array>

#include "commands/internal.hpp"
#include "core/qx.hpp"

namespace qx {
namespace {

constexpr int kPage = 16;  // the entry rows the main loop keeps in view

PaneState& current(Qx& qx) { return qx.pane[qx.current_pane]; }

// The last index of the pane, 0 in an empty pane.
int last_index(const PaneState& p) { return std::max(p.entry_count - 1, 0); }

void set_cursor(PaneState& p, int cursor) { p.cursor = static_cast<std::int16_t>(cursor); }

void step_down(PaneState& p) {
  if (p.cursor < p.entry_count - 1) set_cursor(p, p.cursor + 1);
}

void step_up(PaneState& p) {
  if (p.cursor > 0) set_cursor(p, p.cursor - 1);
}

LineResult up(Qx& qx) {
  step_up(current(qx));
  return Flow::next;
}

LineResult down(Qx& qx) {
  step_down(current(qx));
  return Flow::next;
}

LineResult page_up(Qx& qx) {
  PaneState& p = current(qx);
  set_cursor(p, std::max(p.cursor - kPage, 0));
  return Flow::next;
}

LineResult page_down(Qx& qx) {
  PaneState& p = current(qx);
  set_cursor(p, std::min(p.cursor + kPage, last_index(p)));
  return Flow::next;
}

LineResult to_first(Qx& qx) {
  PaneState& p = current(qx);
  p.cursor = 0;
  p.top = 0;
  return Flow::next;
}

LineResult to_last(Qx& qx) {
  PaneState& p = current(qx);
  set_cursor(p, last_index(p));
  return Flow::next;
}

// The list one row up (its next entry comes into view), the cursor with it.
LineResult roll_up(Qx& qx) {
  PaneState& p = current(qx);
  if (p.top + kPage < p.entry_count - 2) ++p.top;
  step_down(p);
  return Flow::next;
}

LineResult roll_down(Qx& qx) {
  PaneState& p = current(qx);
  if (p.top > 0) --p.top;
  step_up(p);
  return Flow::next;
}

constexpr std::array<InternalCommand, 8> kCommands = {{
    {"up", up},
    {"do", down},
    {"pu", page_up},
    {"pd", page_down},
    {"to", to_first},
    {"en", to_last},
    {"ru", roll_up},
    {"rd", roll_down},
}};

}  // namespace

std::span<const InternalCommand> cursor_commands() { return kCommands; }

}  // namespace qx
