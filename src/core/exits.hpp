// The ends of the program. Each unwinds to main() with its exit code, so the terminal is
// always restored and a test can observe the end.
#pragma once

#include <string_view>

namespace qx {

struct Qx;

inline constexpr int kExitNormal = 0;
inline constexpr int kExitError = 1;
inline constexpr int kExitHandOff = 99;

struct ProgramEnd {
  int exit_code;
};

// The quit key and "qu": exit code 0.
[[noreturn]] void normal_exit(Qx& qx);
// An error that ends the program: the text on the bottom rows, exit code 1.
[[noreturn]] void fatal_error(Qx& qx, const char* text);
// An error in the key definition file: the file and line number, the line as read and the
// reason, exit code 1.
[[noreturn]] void key_file_error(Qx& qx, int line_number, std::string_view line,
                                 const char* reason);
// The common end of all of them with the given exit code.
[[noreturn]] void end_program(Qx& qx, int exit_code);

}  // namespace qx
