// Internal commands: lz.
#include "commands/internal.hpp"

#include <array>

#include "commands/launch.hpp"
#include "commands/split_words.hpp"

namespace qx {
namespace {

// Only with its directory: an empty one would search the current directory instead.
LineResult lz(Qx& qx) {
  const char* dir = command_word(qx, 1);
  if (dir[0] == '\0') return Flow::next;
  return launch_by_extension(qx, dir);
}

constexpr std::array<InternalCommand, 1> kLaunchCommands = {{{"lz", lz}}};

}  // namespace

std::span<const InternalCommand> launch_commands() { return kLaunchCommands; }

}  // namespace qx
