// Internal commands: s0-s6 on si da uo at.
#include "commands/internal.hpp"

namespace qx {

std::span<const InternalCommand> display_commands() { return {}; }

}  // namespace qx
