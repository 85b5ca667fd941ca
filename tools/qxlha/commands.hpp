// The three commands. Each returns the program's exit code: 0 when every member it was asked
// for was written (or listed), 1 otherwise, with a message on standard error for each failure.
#pragma once

#include <span>
#include <string>

namespace qxlha {

// The variable that holds the most bytes "e" writes of a member, and the exit code of "e" when
// every member asked for was written, one or more of them cut there: their first bytes.
inline constexpr const char* kFileBytesVariable = "QX_FILE_BYTES";
inline constexpr int kExitCut = 3;

// "e": each named member (matched without regard to case by its name after the last "\" or
// "/") into the destination under the upper-case 8.3 name asked for, or BASE.000 when that
// name is taken there; a member longer than kFileBytesVariable says cut there (exit code
// kExitCut).
int extract_named(const std::string& archive, const std::string& destination,
                  std::span<const std::string> names);

// "x": every member with its directories below the destination.
int extract_all(const std::string& archive, const std::string& destination);

// "l": one line for each member on standard output.
int list_members(const std::string& archive);

}  // namespace qxlha
