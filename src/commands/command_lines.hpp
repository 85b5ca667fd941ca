// Running the expanded lines of one command.
#pragma once

#include "core/state.hpp"

namespace qx {

struct Qx;

// Runs the lines of `com_buf` in order: each is echoed in the current output window after
// "\r\n", loses its ";;" comment, and then runs by its first byte: "!" hands it and the "!"
// lines after it to the batch file (the program ends), a lower-case letter is an internal
// command, anything else an external program. Only bytes the user wrote (in the key file or
// the editor) make a comment or choose the hand-off or an internal command: a line that begins
// with a file's name or a variable's value is always an external program. Returns when the lines
// are done or a line dropped the rest, with the request of the last line that made one (a
// program that ran, a cancel): what key dispatch does once the command is done.
[[nodiscard]] PostCommand run_command_lines(Qx& qx);

// Whether the byte at `at` is the user's own rather than inserted by the expansion; a byte
// outside `com_buf` (a line that a command built) is the user's own.
bool written_by_user(const Qx& qx, const char* at);

// Cuts the line of `com_buf` at its first ";;" that the user wrote: a ";;" inside an inserted
// span (a %NAME% value) is part of that value, never the start of a comment.
void cut_comment(const Qx& qx, char* line);

// The text of line `n` of `com_buf`.
char* command_line(Qx& qx, int n);

}  // namespace qx
