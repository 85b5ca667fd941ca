// Running the expanded lines of one command.
#pragma once

namespace qx {

struct Qx;

// Runs the lines of `com_buf` in order: each is echoed in the current output window after
// "\r\n", loses its ";;" comment, and then runs by its first byte: "!" hands it and the "!"
// lines after it to the batch file (the program ends), a lower-case letter is an internal
// command, anything else an external program. Returns when the lines are done or a line
// dropped the rest.
void run_command_lines(Qx& qx);

// The text of line `n` of `com_buf`.
char* command_line(Qx& qx, int n);

}  // namespace qx
