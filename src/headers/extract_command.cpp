/*
 * Builds the argument list for the extraction program by joining the command and its three
 * operands into one line and splitting that line into words.
 */
#include "headers/extract_command.hpp"

#include "text/words.hpp"

namespace qx {

std::optional<std::vector<std::string>> extract_command_words(std::string_view command,
                                                              std::string_view archive_path,
                                                              std::string_view tmp_dir,
                                                              std::string_view file_name) {
  std::string line(command);
  for (std::string_view word : {archive_path, tmp_dir, file_name}) line.append(" ").append(word);
  const std::vector<std::string_view> words = text::line_words(line);
  if (words.size() > text::kMaxWords) return std::nullopt;
  // The words are views, so they are copied into strings that outlive `line`.
  return std::vector<std::string>(words.begin(), words.end());
}

}  // namespace qx
