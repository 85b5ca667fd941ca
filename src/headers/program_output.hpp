// What the extraction program wrote, shown in the message area.
#pragma once

#include <string_view>

#include "screen/console.hpp"

namespace qx {

// Writes the last three lines of `output` at the cursor, each after "\r\n": UTF-8 output is
// converted to Shift-JIS, a TAB becomes a blank, other control bytes are dropped, and a line is
// cut to 79 bytes so that it never wraps.
void show_program_output(Console& con, std::string_view output);

}  // namespace qx
