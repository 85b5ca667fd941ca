// The words of a command line: the one rule for internal commands, programs and the archive
// extraction command.
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

namespace qx::text {

// A command line has at most this many words.
inline constexpr std::size_t kMaxWords = 26;

// A word begins with whatever byte follows the blanks (0x20 only) before it, and ends before
// the next byte of 0x20 or below (Shift-JIS bytes belong to words): so a TAB ends a word and
// begins the next. An empty line gives one empty word. The words are views into `line`.
std::vector<std::string_view> line_words(std::string_view line);

}  // namespace qx::text
