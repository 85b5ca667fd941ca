// Internal commands: co mo de rm ge.
#include "commands/internal.hpp"

namespace qx {

std::span<const InternalCommand> fileop_commands() { return {}; }

}  // namespace qx
