// Internal commands: re wr.
#include "commands/internal.hpp"

namespace qx {

std::span<const InternalCommand> file_commands() { return {}; }

}  // namespace qx
