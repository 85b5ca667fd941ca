// Internal commands: pa ok us qu.
#include <array>

#include "commands/internal.hpp"
#include "core/answer_key.hpp"
#include "core/exits.hpp"
#include "core/messages.hpp"
#include "core/qx.hpp"
#include "screen/confirmation.hpp"

namespace qx {
namespace {

constexpr std::uint16_t kEscKey = 0x001B;  // scan code 0, character code 0x1B

LineResult cancel() { return {Flow::drop_rest, PostCommand::cancelled}; }

// The pause text goes to the console: while the program screen is shown that is the message
// area, after a program of the command it is written below that program's output.
LineResult pause(Qx& qx) {
  qx.con.put_string(msg::kMsgHitAnyKey);
  if (wait_answer_key(qx) != kEscKey) return Flow::next;
  qx.con.put_string(msg::kMsgCancel);
  return cancel();
}

LineResult confirm(Qx& qx) {
  if (ask_confirmation(qx)) return Flow::next;
  return cancel();
}

// The saved user screen stays saved; the program screen comes back with the next redraw.
LineResult user_screen(Qx& qx) {
  if (qx.user_screen) qx.con.restore_screen(*qx.user_screen);
  // The key only ends the showing; which key it was does not matter (CTRL+Q still quits).
  static_cast<void>(wait_answer_key(qx));
  return Flow::next;
}

LineResult quit(Qx& qx) { normal_exit(qx); }

constexpr std::array<InternalCommand, 4> kCommands = {{
    {"pa", pause},
    {"ok", confirm},
    {"us", user_screen},
    {"qu", quit},
}};

}  // namespace

std::span<const InternalCommand> flow_commands() { return kCommands; }

}  // namespace qx
