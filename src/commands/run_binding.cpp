/*
 * Expansion comes first, so an abandoned command starts none of its lines.
 */
#include "commands/run_binding.hpp"

#include "commands/command_lines.hpp"
#include "commands/expand.hpp"

namespace qx {

void run_binding(Qx& qx) {
  if (expand_command(qx) == Expansion::abandoned) return;
  run_command_lines(qx);
}

}  // namespace qx
