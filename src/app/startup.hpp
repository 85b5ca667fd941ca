// Start-up of qx: from the first instruction to the first drawn screen.
#pragma once

#include <span>
#include <string>

namespace qx {

struct Qx;

// Runs the start-up sequence with the command-line words (Shift-JIS) and draws the screen.
void start_up(Qx& qx, std::span<const std::string> words);

// Makes the screen ready for the program's display: hides the function-key line, saves the
// user screen when none is saved, and sets the cleared 25-row mode.
void prepare_screen(Qx& qx);

// The option and directory words of the command line; returns how many directory words came.
int apply_command_line(Qx& qx, std::span<const std::string> words);

}  // namespace qx
