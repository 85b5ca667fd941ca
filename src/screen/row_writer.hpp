// Bounded writing of screen text: a drawn text never takes more columns than its place on the
// row, never splits a double-byte character, and never acts as a control code.
#pragma once

#include <string_view>

#include "console/console.hpp"

namespace qx {

// Writes at most `max_columns` columns of `text` at the cursor (a double-byte character that
// would not fit whole is left out) and returns the columns written. Control bytes (0x00-0x1F,
// 0x7F) are drawn as blanks, so text read from files or typed by the user cannot move the
// cursor, clear the screen or change the attribute.
int put_text(Console& con, std::string_view text, int max_columns);

// As put_text, then blanks up to exactly `columns` columns.
void put_padded(Console& con, std::string_view text, int columns);

// `count` blanks (none when count <= 0).
void put_blanks(Console& con, int count);

}  // namespace qx
