#include "headers/extract_command.hpp"

namespace qx {

std::vector<std::string> line_words(std::string_view line) {
  std::vector<std::string> words;
  std::size_t start = 0;
  while (true) {
    std::size_t end = start < line.size() ? start + 1 : start;  // its first byte, whatever it is
    while (end < line.size() && static_cast<unsigned char>(line[end]) > 0x20) ++end;
    words.emplace_back(line.substr(start, end - start));
    if (end >= line.size()) break;
    start = end + 1;
    while (start < line.size() && line[start] == ' ') ++start;
    if (start >= line.size()) break;
  }
  return words;
}

std::optional<std::vector<std::string>> extract_command_words(std::string_view command,
                                                              std::string_view archive_path,
                                                              std::string_view tmp_dir,
                                                              std::string_view file_name) {
  std::string line(command);
  for (std::string_view word : {archive_path, tmp_dir, file_name}) line.append(" ").append(word);
  std::vector<std::string> words = line_words(line);
  if (words.size() > kMaxCommandWords) return std::nullopt;
  return words;
}

}  // namespace qx
