// The error report of a failed deletion or walk: on the message area's last row, the message,
// a colon, a blank and the system's standard text for the error, then a new line.
#pragma once

#include "dos/errors.hpp"

namespace qx {

class Console;

void error_report(Console& con, const char* message, dos::Status error);

}  // namespace qx
