// Internal commands: up do pu pd to en ru rd.
#include "commands/internal.hpp"

namespace qx {

std::span<const InternalCommand> cursor_commands() { return {}; }

}  // namespace qx
