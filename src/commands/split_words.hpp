// Cutting a command line into its words.
#pragma once

namespace qx {

struct Qx;

// Fills `command_words` from a copy of `line`: a word runs up to the next byte of 0x20 or
// below (Shift-JIS bytes belong to words); only blanks after it are skipped, so a TAB ends a
// word and begins the next. A word's first byte belongs to it whatever it is (the first word
// begins at the line's first byte); an empty line is one empty word. False, with the words emptied,
// when the line does not fit the word buffer (more than 255 bytes) or has more than 26 words:
// cutting it would run what was not written.
[[nodiscard]] bool split_words(Qx& qx, const char* line);

// Word n of the last line split (0 the command, 1-3 the arguments): an empty text when the line
// has no such word.
char* command_word(Qx& qx, int n);

}  // namespace qx
