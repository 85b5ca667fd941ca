#include "headers/header_scan.hpp"
#include "panes/paths.hpp"

#include <cstring>
#include <string>

#include "core/exits.hpp"
#include "core/messages.hpp"
#include "core/qx.hpp"
#include "panes/drive_trouble.hpp"
#include "panes/entry.hpp"
#include "panes/marks.hpp"
#include "panes/reader.hpp"
#include "text/bounded_copy.hpp"
#include "text/sjis.hpp"

namespace qx {

namespace {

constexpr std::uint16_t kHighlighted = 0x20F;
constexpr std::uint16_t kPlain = 0x0F;
constexpr std::uint8_t kFindEverything = 0xFF;
constexpr std::size_t kRootLength = 3;  // "X:\"

// The drive current directory of drive `letter` as DOS reports it; false when unusable.
bool drive_current_dir(Qx& qx, char letter, std::string& dir) {
  return qx.dos.get_current_dir(letter, dir) == dos::kOk;
}

bool drive_usable(Qx& qx, char letter) {
  std::string ignored;
  return drive_current_dir(qx, letter, ignored);
}

// "X:\" stays, "X:\DIR" gets its final backslash.
void add_backslash(std::string& dir) {
  if (dir.size() > kRootLength) dir += '\\';
}

bool is_root_form(std::string_view path) {
  return path.size() >= kRootLength && path[1] == ':' && path[2] == '\\';
}

// Whether a directory search of `dir` followed by "*.*" finds anything.
bool directory_exists(Qx& qx, std::string_view dir) {
  const std::string pattern = std::string(dir) + kAllFiles;
  dos::FindRecord found;
  return qx.dos.find_first(pattern.c_str(), kFindEverything, found) == dos::kOk;
}

void store_path(PaneState& state, std::string_view dir) {
  // Cut to the field as it always was; the callers have refused longer paths already.
  if (!text::copy_text(state.path, dir.substr(0, sizeof state.path - 1))) return;
  text::copy_text(state.mask, kAllFiles);
}

// The first entry that is named `name` (name and extension), a directory when `directories`;
// 0 when there is none.
std::int16_t entry_named(const Qx& qx, int pane, std::string_view name, bool directories) {
  for (int j = 0; j < qx.pane[pane].entry_count; ++j) {
    const FileEntry& entry = qx.file_table[pane][j];
    if (directories && (entry.attr & dos::kDirectory) == 0) continue;
    if (entry_name_is(entry, name)) return static_cast<std::int16_t>(j);
  }
  return 0;
}

void place_cursor(Qx& qx, int pane, std::int16_t cursor) {
  qx.pane[pane].cursor = cursor;
  qx.pane[pane].top = 0;
  if (pane == qx.current_pane) restart_header_scan(qx, cursor);
}

// Shows `dir` in the pane from its first entry. `dir` fits a pane path.
void open_dir(Qx& qx, int pane, std::string_view dir) {
  PaneState& state = qx.pane[pane];
  store_path(state, dir);
  state.cursor = 0;
  state.top = 0;
  read_pane(qx, pane);
  update_path_marks(qx);
}

// The pane's drive cannot be used: the message, then the temporary directory.
void move_to_tmp_dir(Qx& qx, int pane) { move_pane_to_tmp_dir(qx, pane, qx.pane[pane].path[0]); }

// A command reaches for drive `letter`: true when it can be used, else false with the reason.
bool reachable(Qx& qx, char letter) {
  if (drive_usable(qx, letter)) return true;
  (void)report_drive_trouble(qx, letter);
  return false;
}

void reread(Qx& qx, int pane) {
  if (drive_usable(qx, qx.pane[pane].path[0])) {
    read_pane(qx, pane);
  } else {
    move_to_tmp_dir(qx, pane);
  }
}

void parent_dir(Qx& qx, int pane) {
  PaneState& state = qx.pane[pane];
  if (!drive_usable(qx, state.path[0])) {
    move_to_tmp_dir(qx, pane);
    return;
  }
  std::size_t length = std::strlen(state.path);
  if (length <= kRootLength) return;
  if (last_backslash(state.path) == length - 1) state.path[--length] = '\0';
  const std::size_t cut = last_backslash(state.path);
  if (cut == std::string_view::npos) return;
  const std::string left(state.path + cut + 1);
  state.path[cut + 1] = '\0';
  text::copy_text(state.mask, kAllFiles);
  read_pane(qx, pane);
  place_cursor(qx, pane, entry_named(qx, pane, left, true));
  update_path_marks(qx);
}

// "X" or "X:": the drive's current directory.
void drive_dir(Qx& qx, int pane, char letter) {
  std::string dir;
  if (!drive_current_dir(qx, letter, dir)) {
    (void)report_drive_trouble(qx, letter);
    return;
  }
  add_backslash(dir);
  if (dir.size() > dos::kMaxDirPath) return;
  open_dir(qx, pane, dir);
}

// "X:\DIR\NAME": DIR, with the cursor on NAME. The target is cut after its last backslash.
void dir_of_name(Qx& qx, int pane, char* target) {
  const std::size_t cut = last_backslash(target);
  if (cut + 1 > dos::kMaxDirPath) return;
  const std::string name(target + cut + 1);
  target[cut + 1] = '\0';
  if (!directory_exists(qx, target)) return;
  store_path(qx.pane[pane], target);
  read_pane(qx, pane);
  place_cursor(qx, pane, entry_named(qx, pane, name, false));
  update_path_marks(qx);
}

void absolute_dir(Qx& qx, int pane, char* target) {
  if (!reachable(qx, target[0])) return;
  const std::size_t length = std::strlen(target);
  if (length == kRootLength) {
    open_dir(qx, pane, target);
  } else if (last_backslash(target) == length - 1) {
    if (length <= dos::kMaxDirPath && directory_exists(qx, target)) open_dir(qx, pane, target);
  } else if (length <= dos::kMaxFilePath) {
    dir_of_name(qx, pane, target);
  }
}

}  // namespace

void set_pane_dir(Qx& qx, int pane, char* target) {
  if (target == nullptr) return reread(qx, pane);
  if (target[0] == '.' && target[1] == '.') return parent_dir(qx, pane);
  sjis::upper_case_ascii(target, 1);
  const char letter = target[0];
  if (letter < 'A' || letter > 'Z') return;
  const std::string_view text(target);
  if (text.size() == 1 || (text.size() == 2 && text[1] == ':')) return drive_dir(qx, pane, letter);
  if (is_root_form(text)) absolute_dir(qx, pane, target);
}

bool names_unusable_drive(Qx& qx, std::string_view target) {
  if (target.empty()) return false;
  char letter = target[0];
  if (letter >= 'a' && letter <= 'z') letter = static_cast<char>(letter - 'a' + 'A');
  if (letter < 'A' || letter > 'Z') return false;
  const bool drive_form = target.size() == 1 || target[1] == ':';
  return drive_form && (target.size() <= 2 || is_root_form(target)) && !drive_usable(qx, letter);
}

void move_pane_to_tmp_dir(Qx& qx, int pane, char letter) {
  qx.con.print_formatted(msg::kFmtDriveUnusable, letter);
  open_dir(qx, pane, qx.tmp_dir);
}

void update_current_dir(Qx& qx) {
  std::string dir;
  if (qx.dos.get_current_dir(0, dir) != dos::kOk) fatal_error(qx, msg::kErrCurrent);
  add_backslash(dir);
  if (dir.size() > dos::kMaxDirPath) fatal_error(qx, msg::kErrCurrent);
  if (!text::copy_text(qx.current_dir, dir)) fatal_error(qx, msg::kErrCurrent);
}

void update_path_marks(Qx& qx) {
  const int panes[2] = {qx.current_pane, qx.current_pane ^ 1};
  for (int p : panes) {
    PaneState& state = qx.pane[p];
    std::string dir;
    if (!drive_current_dir(qx, state.path[0], dir)) {
      // Already in the temporary directory: its drive is unusable too, and moving again would
      // never end.
      if (std::strcmp(state.path, qx.tmp_dir) != 0) {
        qx.con.print_formatted(msg::kFmtDriveUnusable, state.path[0]);
        char target[sizeof qx.tmp_dir];
        text::copy_text(target, qx.tmp_dir);
        set_pane_dir(qx, p, target);
      }
      dir = qx.tmp_dir;
    }
    add_backslash(dir);
    state.path_attr = dir == state.path ? kHighlighted : kPlain;
  }
  for (int p : panes) {
    PaneState& state = qx.pane[p];
    state.drive_attr = state.path[0] == qx.current_dir[0] ? kHighlighted : kPlain;
  }
}

std::size_t last_backslash(std::string_view path) {
  std::size_t found = std::string_view::npos;
  for (std::size_t i = 2; i < path.size(); ++i) {
    if (sjis::is_lead_byte(path[i])) {
      ++i;
    } else if (path[i] == '\\') {
      found = i;
    }
  }
  return found;
}

void switch_pane(Qx& qx) {
  qx.current_pane = static_cast<std::int16_t>(qx.current_pane ^ 1);
  if (!qx.same_path) return set_pane_dir(qx, qx.current_pane, nullptr);
  // Not re-read: the marks counted so far are the other pane's, and the condition "_" and the
  // status row must see this pane's.
  count_marked(qx);
}

}  // namespace qx
