#include "commands/split_words.hpp"

#include <cstring>

#include "core/qx.hpp"
#include "text/words.hpp"

namespace qx {

bool split_words(Qx& qx, const char* line) {
  CommandWords& w = qx.command_words;
  char* const empty = &w.buffer[kWordBuffer - 1];  // always NUL: a copy holds 255 bytes at most
  *empty = '\0';
  w.word.fill(empty);
  const std::size_t length = std::strlen(line);
  if (length >= kWordBuffer) return false;
  char* const copy = w.buffer.data();
  std::memcpy(copy, line, length + 1);
  const std::vector<std::string_view> words = text::line_words({copy, length});
  if (words.size() > text::kMaxWords) return false;
  for (std::size_t n = 0; n < words.size(); ++n) {
    char* word = copy + (words[n].data() - copy);
    word[words[n].size()] = '\0';  // the byte after a word is a separator or the line's end
    w.word[n] = word;
  }
  return true;
}

char* command_word(Qx& qx, int n) {
  CommandWords& w = qx.command_words;
  char* word = n >= 0 && n < kWordSlots ? w.word[static_cast<std::size_t>(n)] : nullptr;
  if (word != nullptr) return word;
  w.buffer[kWordBuffer - 1] = '\0';
  return &w.buffer[kWordBuffer - 1];
}

}  // namespace qx
