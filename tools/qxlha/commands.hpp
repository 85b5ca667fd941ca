// The three commands. Each returns the program's exit code: 0 when every member it was asked
// for was written (or listed), 1 otherwise, with a message on standard error for each failure.
#pragma once

#include <span>
#include <string>

namespace qxlha {

// "e": each named member (matched without regard to case by its name after the last "\" or
// "/") into the destination under the upper-case 8.3 name asked for, or BASE.000 when that
// name is taken there.
int extract_named(const std::string& archive, const std::string& destination,
                  std::span<const std::string> names);

// "x": every member with its directories below the destination.
int extract_all(const std::string& archive, const std::string& destination);

// "l": one line for each member on standard output.
int list_members(const std::string& archive);

}  // namespace qxlha
