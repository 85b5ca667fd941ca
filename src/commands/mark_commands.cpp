// Internal commands: m1 ms mx mr cm.
#include "commands/internal.hpp"

namespace qx {

std::span<const InternalCommand> mark_commands() { return {}; }

}  // namespace qx
