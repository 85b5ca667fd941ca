// The macro table of the expansion: "$" and one letter, each written from the panes, the
// configuration files or the date of the last title redraw.
#include <array>
#include <cstring>
#include <string>
#include <string_view>

#include "commands/expand_text.hpp"
#include "config/config_file.hpp"
#include "core/messages.hpp"
#include "core/qx.hpp"
#include "dos/dos.hpp"

namespace qx {
namespace {

struct MacroContext {
  Qx& qx;
  ComBufWriter& out;
  LineFlags& flags;
};

// A macro's writer; false when the macro is refused (the whole command is abandoned).
using MacroWriter = bool (*)(MacroContext&);

std::string_view text_of(const char* text, std::size_t max_bytes) {
  return std::string_view(text, strnlen(text, max_bytes));
}

const PaneState& current_pane(const Qx& qx) { return qx.pane[qx.current_pane]; }
const PaneState& other_pane(const Qx& qx) { return qx.pane[qx.current_pane ^ 1]; }

// The entry under the cursor, or nullptr where the entry macros are refused: an empty pane or
// a volume label.
const FileEntry* cursor_entry(const Qx& qx) {
  const PaneState& p = current_pane(qx);
  if (p.entry_count <= 0 || p.cursor < 0 || p.cursor >= p.entry_count) return nullptr;
  const FileEntry& e = qx.file_table[qx.current_pane][p.cursor];
  return (e.attr & dos::kVolumeLabel) != 0 ? nullptr : &e;
}

std::string_view path_of(const PaneState& p) { return text_of(p.path, sizeof p.path); }
std::string_view name_of(const FileEntry& e) { return text_of(e.name, sizeof e.name); }
std::string_view ext_of(const FileEntry& e) { return text_of(e.ext, sizeof e.ext); }

// The directory without drive letter and colon, with its final backslash ("\" for a root).
std::string_view directory_of(const PaneState& p) {
  std::string_view path = path_of(p);
  return path.size() >= 3 ? path.substr(2) : std::string_view("\\");
}

// The same without the final backslash, except for a root.
std::string_view directory_without_backslash(const PaneState& p) {
  std::string_view dir = directory_of(p);
  return dir.size() > 1 ? dir.substr(0, dir.size() - 1) : dir;
}

bool write_drive(MacroContext& m, const PaneState& p) {
  std::string_view path = path_of(p);
  m.out.put(path.substr(0, path.size() >= 2 ? 2 : path.size()), true);
  return true;
}

template <bool kWithPath, bool kWithName, bool kWithExt>
bool write_entry(MacroContext& m) {
  const FileEntry* e = cursor_entry(m.qx);
  if (e == nullptr) return false;
  if (kWithPath) m.out.put(path_of(current_pane(m.qx)), true);
  if (kWithName) m.out.put(name_of(*e), true);
  if (kWithExt) m.out.put(ext_of(*e), true);
  return true;
}

// "$F": the cursor file's name, which the line's program gets as a private copy of the file;
// the file's full path is kept beside the command buffer. Refused for a directory.
bool write_private_copy(MacroContext& m) {
  const FileEntry* e = cursor_entry(m.qx);
  if (e == nullptr || (e->attr & dos::kDirectory) != 0) return false;
  std::string path(path_of(current_pane(m.qx)));
  path += name_of(*e);
  path += ext_of(*e);
  auto& kept = m.qx.com_buf.private_copy_path;
  if (path.size() >= kept.size()) return false;
  std::memcpy(kept.data(), path.c_str(), path.size() + 1);
  m.out.put(name_of(*e), true);
  m.out.put(ext_of(*e), true);
  m.flags.private_copy = true;
  return true;
}

bool write_config_path(MacroContext& m, const char* name, const char* not_found) {
  m.out.put(config::find_config_file(m.qx, name, not_found), true);
  return true;
}

// The macro table ("$I" is taken out of a row before expansion: a second one is unlisted).
// clang-format off
constexpr std::array<std::pair<char, MacroWriter>, 16> kMacros = {{
    {'$', [](MacroContext& m) { m.out.put('$', false); return true; }},  // the user's own "$"
    {'C', write_entry<true, true, true>},
    {'X', write_entry<true, true, false>},
    {'N', write_entry<false, true, false>},
    {'F', write_private_copy},
    {'E', write_entry<false, false, true>},
    {'D', [](MacroContext& m) { return write_drive(m, current_pane(m.qx)); }},
    {'d', [](MacroContext& m) { return write_drive(m, other_pane(m.qx)); }},
    {'P', [](MacroContext& m) {
       m.out.put(directory_without_backslash(current_pane(m.qx)), true);
       return true; }},
    {'p', [](MacroContext& m) {
       m.out.put(directory_without_backslash(other_pane(m.qx)), true);
       return true; }},
    {'T', [](MacroContext& m) { m.out.put(directory_of(current_pane(m.qx)), true); return true; }},
    {'t', [](MacroContext& m) { m.out.put(directory_of(other_pane(m.qx)), true); return true; }},
    {'K', [](MacroContext& m) { return write_config_path(m, "QX.KEY", msg::kErrNoKeyFile); }},
    {'e', [](MacroContext& m) { return write_config_path(m, "QX.EXT", msg::kErrNoExtFile); }},
    {'M', [](MacroContext& m) {
       if (current_pane(m.qx).entry_count <= 0) return false;
       m.out.put(kMarkedFilesMarker, false);
       m.flags.marked_files = true;
       return true; }},
    {'i', [](MacroContext& m) {
       m.out.put(kEditMarker, false);
       m.flags.edit = true;
       return true; }},
}};
// clang-format on

// The date macros: the Shift-JIS characters 年, 月 and 日, and where date_text (MM/DD/YY)
// holds their two digits.
struct DateMacro {
  char lead, trail;
  std::size_t offset;
};
constexpr std::array<DateMacro, 3> kDateMacros = {{
    {'\x94', '\x4E', 6},  // 年: the year
    {'\x8C', '\x8E', 0},  // 月: the month
    {'\x93', '\xFA', 3},  // 日: the day
}};

}  // namespace

bool write_macro(Qx& qx, ComBufWriter& out, char letter, LineFlags& flags) {
  MacroContext m{qx, out, flags};
  for (const auto& [macro, write] : kMacros) {
    if (macro == letter) return write(m);
  }
  qx.con.put_string(msg::kMsgBadMacro);
  return true;
}

bool is_date_macro_lead(char lead) {
  for (const DateMacro& d : kDateMacros) {
    if (d.lead == lead) return true;
  }
  return false;
}

void write_date_macro(Qx& qx, ComBufWriter& out, char lead, char trail) {
  for (const DateMacro& d : kDateMacros) {
    if (d.lead == lead && d.trail == trail) {
      // Before the first title redraw date_text is empty, and the macro writes nothing.
      out.put(text_of(qx.date_text + d.offset, 2), true);
    }
  }
}

}  // namespace qx
