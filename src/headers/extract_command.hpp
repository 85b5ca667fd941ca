// The command line that unpacks one archive member into the temporary directory.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qx {

// The words of `command` followed by the archive's path, the temporary directory and the
// member's file name, each after one blank; nothing when that makes more than 26 words.
std::optional<std::vector<std::string>> extract_command_words(std::string_view command,
                                                              std::string_view archive_path,
                                                              std::string_view tmp_dir,
                                                              std::string_view file_name);

}  // namespace qx
