// Internal commands: lz.
#include "commands/internal.hpp"

namespace qx {

std::span<const InternalCommand> launch_commands() { return {}; }

}  // namespace qx
