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

// The screen as UTF-8: every row without its trailing blanks, each after a "\n".
std::string screen_text(const MemoryConsole& con);

// Whether `utf8` stands on the screen: within one row, or across the ends of rows where it holds
// a "\n" (a "\n" first: from a row's start).
bool screen_contains(const MemoryConsole& con, std::string_view utf8);

// Whether some row of the screen, without its trailing blanks, is exactly `utf8`.
bool screen_has_row(const MemoryConsole& con, std::string_view utf8);

// UTF-8 of Shift-JIS bytes (an undecodable byte shows as "?"), and Shift-JIS bytes of UTF-8
// text (a character Shift-JIS cannot hold shows as "?").
std::string utf8_of(const std::string& sjis);
std::string sjis_of(std::string_view utf8);

}  // namespace qx::test
