// Internal commands: pa ok us qu.
#include "commands/internal.hpp"

namespace qx {

std::span<const InternalCommand> flow_commands() { return {}; }

}  // namespace qx
