// The command of a key: what key dispatch hands the chosen row to.
#pragma once

#include "core/state.hpp"

namespace qx {

struct Qx;

// Expands the command that starts at row `row` of `bindings` and, unless the expansion was
// abandoned, runs its lines. Returns what key dispatch does once the command is done: the last
// request of its lines, or a cancel when the user cancelled an edit of the expansion. Does not
// return when a line ends the program.
[[nodiscard]] PostCommand run_binding(Qx& qx, int row);

}  // namespace qx
