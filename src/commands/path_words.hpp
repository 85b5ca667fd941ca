// The words of internal commands that name DOS paths, as the user types them into the line
// editor: an absolute host path ("/home/me/doc/") on a drive is taken in its DOS form, and the
// names that DOS will take otherwise than typed are told.
#pragma once

#include <optional>
#include <string>

namespace qx {

struct Qx;

// The word's DOS form: an absolute host path that lies on a drive becomes its DOS path (a
// final "/" a final backslash); one on no drive is refused with "\r\n%s はどのﾄﾞﾗｲﾌﾞにも
// ありません (QX_DRIVES)" (none). Every other word stays as it is.
[[nodiscard]] std::optional<std::string> dos_path_word(Qx& qx, const char* word);

// The same for a directory target: a host path that names a directory gets its final
// backslash, so that the pane opens it rather than its parent.
[[nodiscard]] std::optional<std::string> dos_dir_word(Qx& qx, const char* word);

// Tells in the message area how DOS takes the name a path ends in: a blank ended it (`rest`,
// the word after it on the line, is not empty), or it is cut to 8.3.
void report_name(Qx& qx, const char* path, const char* rest);

}  // namespace qx
