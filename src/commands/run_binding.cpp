/*
 * Expands a key's command first and runs its lines only when the expansion completed; an abandoned
 * or cancelled one runs none.
 */
#include "commands/run_binding.hpp"

#include "commands/command_lines.hpp"
#include "commands/expand.hpp"

namespace qx {

PostCommand run_binding(Qx& qx, int row) {
  switch (expand_command(qx, row)) {
    case Expansion::completed:
      break;
    case Expansion::abandoned:
      return PostCommand::nothing;
    case Expansion::cancelled:
      return PostCommand::cancelled;
  }
  return run_command_lines(qx);
}

}  // namespace qx
