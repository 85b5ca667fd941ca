// What the extraction program wrote, shown in the message area.
#pragma once

#include <string_view>

#include "console/console.hpp"

namespace qx {

// Writes the last three lines of `output` (Shift-JIS, as the DOS services deliver it) at the
// cursor, each on a row of its own, and a line end after them when the output ends with one, so
// that a later message starts on a fresh row. A TAB becomes a blank, other control bytes are
// dropped, and a line is cut to 79 bytes so that it never wraps.
void show_program_output(Console& con, std::string_view output);

}  // namespace qx
