// Internal commands: kr er. The lines of the running command are already expanded, so they
// go on after the key definition file is read again.
#include <array>

#include "commands/internal.hpp"
#include "commands/key_rows_check.hpp"
#include "config/ext_file.hpp"
#include "config/key_file.hpp"
#include "core/qx.hpp"

namespace qx {
namespace {

// What the file read again holds that could not be taken is said, as at start-up.
LineResult key_file(Qx& qx) {
  read_key_file(qx);
  check_key_rows(qx);
  report_config_problems(qx, {qx.key_file});
  return Flow::next;
}

LineResult ext_file(Qx& qx) {
  read_ext_file(qx);
  report_config_problems(qx, {qx.ext_file});
  return Flow::next;
}

constexpr std::array<InternalCommand, 2> kCommands = {{
    {"kr", key_file},
    {"er", ext_file},
}};

}  // namespace

std::span<const InternalCommand> config_commands() { return kCommands; }

}  // namespace qx
