// Reading the in-memory console's rows back as UTF-8 text, for assertions on layout.
#pragma once

#include <string>
#include <string_view>

#include "console/memory_console.hpp"

namespace qx::test {

// Columns [first, first + count) of `row` (1-based) as UTF-8; a double-width character counts
// two columns and is taken when its left half is inside the range.
std::string row_text(const MemoryConsole& con, int row, int first = 1, int count = kScreenColumns);

// The whole row as UTF-8 without its trailing blanks.
std::string row_trimmed(const MemoryConsole& con, int row);

// UTF-8 of Shift-JIS bytes (an undecodable byte shows as "?"), and Shift-JIS bytes of UTF-8
// text (a character Shift-JIS cannot hold shows as "?").
std::string utf8_of(const std::string& sjis);
std::string sjis_of(std::string_view utf8);

}  // namespace qx::test
