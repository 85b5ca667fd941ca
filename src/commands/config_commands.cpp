// Internal commands: kr er.
#include "commands/internal.hpp"

namespace qx {

std::span<const InternalCommand> config_commands() { return {}; }

}  // namespace qx
