// The key definition file QX.KEY: key rows and continuation rows with their conditions and
// commands (`bindings`, `binding_text_area`) and the key help rows (`key_help_rows`).
#pragma once

#include "config/line_source.hpp"

namespace qx {

struct Qx;

// Finds QX.KEY (current directory, then PATH) and reads it. Every error ends the program.
void read_key_file(Qx& qx);

// Reads the key definition lines from `lines`: the rows start over, the help rows are
// refilled from the first pair on (pairs the lines do not fill keep their texts).
void read_key_lines(Qx& qx, config::LineSource& lines);

}  // namespace qx
