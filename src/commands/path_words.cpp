/*
 * Turns a typed word into the path handed to DOS and tells how DOS will alter a name. Words
 * without a leading slash pass unchanged. Others go through the process's drive mapping, and a
 * directory target then gets its final backslash after an attribute query.
 */
#include "commands/path_words.hpp"

#include <cstdint>
#include <string_view>

#include "core/messages.hpp"
#include "core/qx.hpp"
#include "dos/dos.hpp"
#include "dos/dos_name.hpp"
#include "text/sjis.hpp"

namespace qx {
namespace {

bool is_host_path(const char* word) { return word[0] == '/'; }

// The last component of a DOS path: after its last backslash or colon (a trail byte 0x5C is
// no backslash).
std::string_view last_component(std::string_view path) {
  std::size_t start = 0;
  for (std::size_t i = 0; i < path.size(); ++i) {
    if (sjis::is_lead_byte(path[i]) && i + 1 < path.size()) {
      ++i;
    } else if (path[i] == '\\' || path[i] == ':') {
      // For C:\DOC\A.TXT the start ends at 7, giving A.TXT; a path that ends in a backslash gives
      // an empty name.
      start = i + 1;
    }
  }
  return path.substr(start);
}

}  // namespace

std::optional<std::string> dos_path_word(Qx& qx, const char* word) {
  if (!is_host_path(word)) return std::string(word);
  const std::string host = qx.dos.process().converter().to_utf8(word, "?");
  if (std::optional<std::string> dos = qx.dos.process().dos_path_of_host(host)) return dos;
  qx.con.print_formatted(msg::kFmtNotOnADrive, word);
  return std::nullopt;
}

std::optional<std::string> dos_dir_word(Qx& qx, const char* word) {
  std::optional<std::string> dos = dos_path_word(qx, word);
  if (!dos || !is_host_path(word) || dos->empty() || dos->back() == '\\') return dos;
  std::uint8_t attr = 0;
  // When the query fails the path goes back without the backslash, and the caller still gets a
  // target.
  if (qx.dos.get_attributes(dos->c_str(), attr).ok() && (attr & dos::kDirectory)) {
    dos->push_back('\\');
  }
  return dos;
}

void report_name(Qx& qx, const char* path, const char* rest) {
  if (rest[0] != '\0') qx.con.print_formatted(msg::kFmtNameEndsAtBlank, path);
  const std::string_view name = last_component(path);
  if (name.empty()) return;
  const std::string cut = dos::cut_to_83(name);
  if (!cut.empty() && cut != name) qx.con.print_formatted(msg::kFmtNameCut, cut.c_str());
}

}  // namespace qx
