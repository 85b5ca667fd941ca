// "wr": the description file is written under a temporary name in the same directory and put
// in place only when it is complete, so a failure (a full disk) never costs the old file.
#include <cstdio>
#include <cstring>
#include <string>

#include "core/exits.hpp"
#include "core/messages.hpp"
#include "core/qx.hpp"
#include "dos/text_file.hpp"
#include "panes/descriptions.hpp"

namespace qx {

namespace {

// Entries without a line: system files (the description file itself) and labels.
constexpr std::uint8_t kNoLine = dos::kSystem | dos::kVolumeLabel;
constexpr std::uint8_t kDescriptionAttr = dos::kHidden | dos::kSystem;
// What an existing DIR_HEAD.QX must not be for "wr" to overwrite it, as creating it would not.
constexpr std::uint8_t kNotOverwritten = dos::kDirectory | dos::kVolumeLabel | dos::kReadOnly;
constexpr std::uint8_t kSearchAll = dos::kHidden | dos::kSystem | dos::kDirectory;
constexpr int kSpareNames = 10;

std::string file_in(const Qx& qx, const char* name) {
  return std::string(qx.pane[qx.current_pane].path) + name;
}

// Creates the file under the first name of DIR_HEAD.~N0 to ~N9 that nothing has: a name found
// taken (a file, a link, something put there since it was looked at) is skipped for the next.
// Empty when none could be created.
std::string create_spare(Qx& qx, dos::TextWriter& writer) {
  for (int i = 0; i < kSpareNames; ++i) {
    char name[13];
    std::snprintf(name, sizeof name, "DIR_HEAD.~N%d", i);
    std::string path = file_in(qx, name);
    int error = writer.create_new(path.c_str());
    if (error == dos::kOk) return path;
    if (error != dos::kFileExists) return {};
  }
  return {};
}

// Every line of the current pane; false when a write or the close fails.
bool write_lines(Qx& qx, dos::TextWriter& writer) {
  const int p = qx.current_pane;
  for (int j = 0; j < qx.pane[p].entry_count; ++j) {
    const FileEntry& entry = qx.file_table[p][j];
    if ((entry.attr & kNoLine) != 0) continue;
    std::string line(entry.display_name, kLineKeyBytes);
    line.append(qx.header_cache[j].data(), strnlen(qx.header_cache[j].data(), kHeaderText - 1));
    line += '\n';
    if (writer.write(line) != dos::kOk) return false;
  }
  return writer.close() == dos::kOk;
}

[[noreturn]] void fail_write(Qx& qx, const std::string& new_file) {
  (void)qx.dos.remove_file(new_file.c_str());  // the program ends with the error either way
  fatal_error(qx, msg::kErrWrite);
}

// Puts the written file in place of the old one in one step: the name always holds a whole
// file, the old one until the new one has taken its place.
void replace_old_file(Qx& qx, const std::string& new_file, const std::string& file) {
  if (qx.dos.replace_file(new_file.c_str(), file.c_str()) != dos::kOk) fail_write(qx, new_file);
}

// Whether DIR_HEAD.QX may be put in place: it is missing, or a file that is not read-only and
// not a symbolic link (a link is left pointing where it points, its target untouched).
bool may_overwrite(Qx& qx, const std::string& file) {
  dos::FindRecord record;
  if (qx.dos.find_first(file.c_str(), kSearchAll, record) != dos::kOk) return true;
  return (record.attr & kNotOverwritten) == 0 && !record.link;
}

}  // namespace

void write_descriptions(Qx& qx) {
  const std::string file = file_in(qx, kDescriptionFile);
  if (!may_overwrite(qx, file)) fatal_error(qx, msg::kErrDirHeadOpen);
  std::string new_file;
  {
    dos::TextWriter writer(qx.dos);
    new_file = create_spare(qx, writer);
    if (new_file.empty()) fatal_error(qx, msg::kErrDirHeadOpen);
    if (!write_lines(qx, writer)) {
      (void)writer.close();  // the write already failed
      fail_write(qx, new_file);
    }
  }
  // Where attributes cannot be stored, the name alone makes DIR_HEAD.QX hidden and system.
  (void)qx.dos.set_attributes(new_file.c_str(), kDescriptionAttr);
  replace_old_file(qx, new_file, file);
}

}  // namespace qx
