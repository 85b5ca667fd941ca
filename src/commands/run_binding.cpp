#include "commands/run_binding.hpp"

#include "commands/command_lines.hpp"
#include "commands/expand.hpp"

namespace qx {

void run_binding(Qx& qx, int row) {
  if (expand_command(qx, row) == Expansion::abandoned) return;
  run_command_lines(qx);
}

}  // namespace qx
