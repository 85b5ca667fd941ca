// External programs: a command line that names a program, started by the program itself (no
// command interpreter) on the user screen, and waited for.
#pragma once

#include "commands/internal.hpp"

namespace qx {

struct Qx;

// Runs the program that `line` names ("*" first: with the function-key line shown) and
// records its result in `last_exit_status`, `last_start_error` and `last_program_name`; asks
// dispatch to redraw after the program and report its end.
LineResult run_external(Qx& qx, char* line);

// The report of a program that could not start (`last_exit_status` -1), at the cursor: that
// `last_program_name` is on no directory of PATH (error 2), else the DOS error's text.
void report_failed_start(Qx& qx);

}  // namespace qx
