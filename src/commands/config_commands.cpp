// Internal commands: kr er. The lines of the running command are already expanded, so they
// go on after the key definition file is read again.
#include <array>

#include "commands/internal.hpp"
#include "config/ext_file.hpp"
#include "config/key_file.hpp"
#include "core/qx.hpp"

namespace qx {
namespace {

Flow key_file(Qx& qx) {
  read_key_file(qx);
  return Flow::next;
}

Flow ext_file(Qx& qx) {
  read_ext_file(qx);
  return Flow::next;
}

constexpr std::array<InternalCommand, 2> kCommands = {{
    {"kr", key_file},
    {"er", ext_file},
}};

}  // namespace

std::span<const InternalCommand> config_commands() { return kCommands; }

}  // namespace qx
