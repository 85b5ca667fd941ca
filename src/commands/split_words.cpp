#include "commands/split_words.hpp"

#include <cstring>

#include "core/qx.hpp"

namespace qx {

bool split_words(Qx& qx, const char* line) {
  CommandWords& w = qx.command_words;
  char* const empty = &w.buffer[kWordBuffer - 1];  // always NUL: a copy holds 255 bytes at most
  *empty = '\0';
  w.word.fill(empty);
  const std::size_t length = std::strlen(line);
  if (length >= kWordBuffer) return false;
  std::memcpy(w.buffer.data(), line, length + 1);
  char* p = w.buffer.data();
  for (int n = 0;; ++n) {
    if (n == kWordSlots - 1) {
      w.word.fill(empty);
      return false;
    }
    w.word[static_cast<std::size_t>(n)] = p;
    if (*p == '\0') return true;  // an empty line: one empty word
    // A word's first byte is its own, whatever it is: a TAB after a word begins the next.
    ++p;
    while (static_cast<unsigned char>(*p) > 0x20) ++p;
    if (*p == '\0') return true;
    *p++ = '\0';
    while (*p == ' ') ++p;
    if (*p == '\0') return true;
  }
}

char* command_word(Qx& qx, int n) {
  CommandWords& w = qx.command_words;
  char* word = n >= 0 && n < kWordSlots ? w.word[static_cast<std::size_t>(n)] : nullptr;
  if (word != nullptr) return word;
  w.buffer[kWordBuffer - 1] = '\0';
  return &w.buffer[kWordBuffer - 1];
}

}  // namespace qx
