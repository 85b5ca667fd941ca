// The command of a key: what key dispatch hands the chosen row to.
#pragma once

namespace qx {

struct Qx;

// Expands the command that starts at row `row` of `bindings` and, unless the expansion was
// abandoned, runs its lines. Does not return when a line ends the program.
void run_binding(Qx& qx, int row);

}  // namespace qx
