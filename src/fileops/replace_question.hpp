// The question a copy asks before it puts its file in the place of one that is there: the
// target's name, both files' sizes, dates and times, and a word when the target is the newer.
#pragma once

#include <cstdint>

namespace qx {

struct Qx;

// A file's size, date and time, as a directory search gives them.
struct FileFacts {
  std::uint32_t size = 0;
  std::uint16_t date = 0;
  std::uint16_t time = 0;
};

enum class ReplaceAnswer {
  replace,       // Y: this file is replaced
  keep,          // N: this file stays, and the command goes on with the next line
  replace_rest,  // A: this file and the rest of the command's files, without asking
  stop,          // ESC: the command ends here
};

// Writes the question in the message area and waits for Y, N, A (in any shift or kana state)
// or ESC; other keys are not taken, but CTRL+Q, which ends the program as everywhere.
[[nodiscard]] ReplaceAnswer ask_replace(Qx& qx, const char* target, const FileFacts& there,
                                        const FileFacts& source);

}  // namespace qx
