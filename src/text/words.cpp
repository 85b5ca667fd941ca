/*
 * Splits a command line into views, which stay valid only as long as the caller's text. Bytes are
 * compared unsigned, so that Shift-JIS bytes, negative in a signed char, do not end a word.
 */
#include "text/words.hpp"

namespace qx::text {

std::vector<std::string_view> line_words(std::string_view line) {
  std::vector<std::string_view> words;
  std::size_t start = 0;
  while (true) {
    std::size_t end = start < line.size() ? start + 1 : start;  // its first byte, whatever it is
    while (end < line.size() && static_cast<unsigned char>(line[end]) > 0x20) ++end;
    words.push_back(line.substr(start, end - start));
    if (end >= line.size()) break;
    start = end + 1;
    while (start < line.size() && line[start] == ' ') ++start;
    if (start >= line.size()) break;
  }
  return words;
}

}  // namespace qx::text
