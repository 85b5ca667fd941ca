/*
 * Turns a directory argument into a program line and runs it. The binding rows supply the
 * programs, a directory walk supplies the candidate files, and the first row that fits a file is
 * joined with that file's path. The choice is kept apart from the run, so launch_by_extension
 * alone writes the messages. Lengths are checked before the copies into fixed buffers: an
 * oversized directory, name part or line is refused, not cut.
 */
#include "commands/launch.hpp"

#include <algorithm>
#include <cstring>
#include <string_view>

#include "commands/external.hpp"
#include "core/messages.hpp"
#include "core/qx.hpp"
#include "fileops/tree.hpp"
#include "text/sjis.hpp"

namespace qx {
namespace {

// A found name split at its first dot; false for a part too long for the list (the layer
// gives 8.3 names, so this never drops a file it lists).
bool split_name(const decltype(dos::FindRecord::name)& found, LaunchFile& file) {
  const char* end = std::find(found, found + sizeof found, '\0');
  const std::string_view name(found, static_cast<std::size_t>(end - found));
  // Without a dot, min turns npos into the full length, leaving the extension empty. "README.TXT"
  // splits into "README" and ".TXT".
  const std::size_t dot = std::min(name.find('.'), name.size());
  if (dot >= sizeof file.name || name.size() - dot >= sizeof file.ext) return false;
  name.copy(file.name, dot);
  file.name[dot] = '\0';
  name.copy(file.ext, name.size() - dot, dot);
  file.ext[name.size() - dot] = '\0';
  return true;
}

// The part of `dir` that names the directory the search looks in: up to its last backslash
// (never a trail byte), or its drive "X:", or nothing.
std::size_t directory_part(std::string_view dir) {
  std::size_t length = dir.size() >= 2 && dir[1] == ':' ? 2 : 0;
  for (std::size_t i = 0; i < dir.size(); ++i) {
    // A Shift-JIS trail byte can have the backslash's value, so a lead byte skips its partner.
    // "A:\TMP\X" gives 7, "A:*" gives 2.
    if (sjis::is_lead_byte(dir[i])) {
      ++i;
    } else if (dir[i] == '\\') {
      length = i + 1;
    }
  }
  return length;
}

int first_launch_row(const Qx& qx) {
  for (int i = 0; i < kBindingRows && qx.bindings[i].code != kEndRow; ++i) {
    if (qx.bindings[i].code == kLauncherKey) return i;
  }
  return -1;
}

const LaunchFile* fitting_file(const KeyBinding& row, const LaunchFiles& files) {
  for (int k = 0; k < files.count; ++k) {
    // The dot takes part in the match and case matters; a file without an extension fits only an
    // empty condition.
    if (std::strncmp(row.condition, files.file[k].ext, sizeof row.condition) == 0) {
      return &files.file[k];
    }
  }
  return nullptr;
}

bool build_line(const char* command, std::string_view dir, const LaunchFile& file,
                std::array<char, kLaunchLine>& line) {
  const std::string_view parts[] = {command, " ", dir, file.name, file.ext};
  std::size_t length = 0;
  for (std::string_view part : parts) {
    // The test keeps one byte for the NUL: 255 bytes of text fit, 256 do not.
    if (length + part.size() >= line.size()) return false;
    part.copy(line.data() + length, part.size());
    length += part.size();
  }
  line[length] = '\0';
  return true;
}

}  // namespace

LaunchFiles list_launch_files(Qx& qx, const char* dir) {
  LaunchFiles files;
  char pattern[kWordBuffer + sizeof kAllFiles] = {};
  const std::size_t length = std::strlen(dir);
  if (length >= kWordBuffer) return files;  // longer than any command word: no such directory
  std::memcpy(pattern, dir, length);
  std::memcpy(pattern + length, kAllFiles, sizeof kAllFiles);
  dos::FindRecord record;
  std::int32_t found = 0;
  while ((found = next_dir_entry(qx, pattern, record, found)) > 0) {
    // The limit applies to the entry number, not to the files kept, so directories use it up too
    // and the array cannot overflow.
    if (found > kLaunchEntries) break;
    if ((record.attr & dos::kDirectory) != 0) continue;
    if (split_name(record.name, files.file[files.count])) ++files.count;
  }
  return files;
}

LaunchChoice choose_launch_line(Qx& qx, const char* dir, std::array<char, kLaunchLine>& line) {
  int row = first_launch_row(qx);
  if (row < 0) return LaunchChoice::no_rows;
  const LaunchFiles files = list_launch_files(qx, dir);
  const std::string_view dir_text(dir);
  // Row order outranks file order: with rows ".TXT" then ".DOC" and files A.DOC then B.TXT, B.TXT
  // is chosen. The first fit ends the search even when its line is too long.
  do {
    const KeyBinding& binding = qx.bindings[row];
    if (const LaunchFile* file = fitting_file(binding, files)) {
      const char* command = binding.command_text ? binding.command_text : "";
      return build_line(command, dir_text.substr(0, directory_part(dir_text)), *file, line)
                 ? LaunchChoice::line
                 : LaunchChoice::too_long;
    }
  } while (++row < kBindingRows && qx.bindings[row].code == kContinuationRow);
  return LaunchChoice::no_fitting_file;
}

// Each refusal lets the rest of the command go on; only a started line passes back the result of
// run_external.
LineResult launch_by_extension(Qx& qx, const char* dir) {
  std::array<char, kLaunchLine> line{};
  switch (choose_launch_line(qx, dir, line)) {
    case LaunchChoice::no_rows:
      return Flow::next;
    case LaunchChoice::no_fitting_file:
      qx.con.put_string(msg::kMsgNoFittingFile);
      return Flow::next;
    case LaunchChoice::too_long:
      qx.con.put_string(msg::kMsgLineTooLong);
      return Flow::next;
    case LaunchChoice::line:
      break;
  }
  return run_external(qx, line.data());
}

}  // namespace qx
