// Internal commands: lz.
#include "commands/internal.hpp"

#include <array>

#include "commands/launch.hpp"
#include "commands/split_words.hpp"

namespace qx {
namespace {

Flow lz(Qx& qx) { return launch_by_extension(qx, command_word(qx, 1)); }

constexpr std::array<InternalCommand, 1> kLaunchCommands = {{{"lz", lz}}};

}  // namespace

std::span<const InternalCommand> launch_commands() { return kLaunchCommands; }

}  // namespace qx
