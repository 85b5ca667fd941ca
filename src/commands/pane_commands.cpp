// Internal commands: di ud d< d> mu ur cd md.
#include "commands/internal.hpp"

namespace qx {

std::span<const InternalCommand> pane_commands() { return {}; }

}  // namespace qx
