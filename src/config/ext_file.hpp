// The extension table file QX.EXT: the header rules by extension (`ext_rules`, their labels in
// `ext_text_area`) and the archive extraction command (`extract_command`).
#pragma once

#include <string_view>

#include "config/line_source.hpp"
#include "core/ext_rules.hpp"
#include "core/state.hpp"

namespace qx {

struct Qx;

// Finds QX.EXT (current directory, then PATH) and reads it. Every error ends the program.
void read_ext_file(Qx& qx);

// Reads the extension table lines from `lines`: the rules start over; `extract_command` keeps
// its text when the lines have no "*" line.
void read_ext_lines(Qx& qx, config::LineSource& lines);

}  // namespace qx
