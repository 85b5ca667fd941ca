// The command line that unpacks one archive member into the temporary directory.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qx {

inline constexpr std::size_t kMaxCommandWords = 26;

// The blank-separated words of a line: a word begins with whatever byte follows the blanks
// (0x20 only) before it and ends before the next byte of 0x20 or below. An empty line gives one
// empty word.
std::vector<std::string> line_words(std::string_view line);

// The words of `command` followed by the archive's path, the temporary directory and the
// member's file name, each after one blank; nothing when that makes more than 26 words.
std::optional<std::vector<std::string>> extract_command_words(std::string_view command,
                                                              std::string_view archive_path,
                                                              std::string_view tmp_dir,
                                                              std::string_view file_name);

}  // namespace qx
