#include "app/dispatch.hpp"

#include <cstring>

#include "app/idle_count.hpp"
#include "app/startup.hpp"
#include "commands/external.hpp"
#include "commands/run_binding.hpp"
#include "core/messages.hpp"
#include "core/qx.hpp"
#include "dos/dos.hpp"
#include "panes/paths.hpp"
#include "screen/file_list.hpp"
#include "screen/title_status.hpp"

namespace qx {
namespace {

// The key's row: the first row with its code, unless the end row comes first.
std::optional<int> find_key_row(const Qx& qx, std::uint16_t key) {
  for (int r = 0; r < kBindingRows; ++r) {
    const std::int16_t code = qx.bindings[static_cast<std::size_t>(r)].code;
    if (code == kEndRow) return std::nullopt;
    if (code >= 0 && static_cast<std::uint16_t>(code) == key) return r;
  }
  return std::nullopt;
}

// Whether a row's condition fits the current pane and the entry under its cursor. The tests
// come in this order: "*", an empty pane, "_", "\", and last an extension (the empty condition
// and a TAB included) compared byte for byte with the entry's.
bool fits(const Qx& qx, const char* condition) {
  if (std::strcmp(condition, "*") == 0) return true;
  const PaneState& p = qx.pane[qx.current_pane];
  if (p.entry_count <= 0) return false;
  if (std::strcmp(condition, "_") == 0) return qx.marked_count > 0;
  if (p.cursor < 0 || p.cursor >= p.entry_count) return false;
  const FileEntry& e = qx.file_table[qx.current_pane][p.cursor];
  if (std::strcmp(condition, "\\") == 0) return (e.attr & dos::kDirectory) != 0;
  return std::strncmp(condition, e.ext, sizeof e.ext) == 0 && (e.attr & dos::kVolumeLabel) == 0;
}

// After an external program: the current directory and path marks again, the screen redrawn
// and the program's end reported.
void after_program(Qx& qx) {
  update_current_dir(qx);
  update_path_marks(qx);
  show_title_status(qx);
  show_file_list(qx);
  if (qx.kept_copies[0] != '\0') {
    qx.con.print_formatted(msg::kFmtCopyKept, qx.kept_copies.data());
    qx.kept_copies[0] = '\0';
  }
  if (qx.last_exit_status == 0) return;
  if (qx.last_exit_status == kStartFailed) {
    report_failed_start(qx);
  } else {
    qx.con.print_formatted(msg::kFmtExitStatus, int{qx.last_exit_status});
  }
}

}  // namespace

std::optional<int> choose_binding(const Qx& qx, std::uint16_t key, bool* has_rows) {
  const std::optional<int> key_row = find_key_row(qx, key);
  if (has_rows != nullptr) *has_rows = key_row.has_value();
  if (!key_row) return std::nullopt;
  for (int r = *key_row; r < kBindingRows; ++r) {
    const KeyBinding& row = qx.bindings[static_cast<std::size_t>(r)];
    if (r != *key_row && row.code != kContinuationRow) break;
    if (fits(qx, row.condition)) return r;
  }
  return std::nullopt;
}

void dispatch_key(Qx& qx, std::uint16_t key) {
  bool has_rows = false;
  const std::optional<int> chosen = choose_binding(qx, key, &has_rows);
  if (!has_rows) return;
  end_command(qx, chosen ? run_binding(qx, *chosen) : PostCommand::nothing);
}

void end_command(Qx& qx, PostCommand request) {
  if (request != PostCommand::nothing) prepare_screen(qx);
  if (request == PostCommand::program_ran) after_program(qx);
  show_title_status(qx);
}

}  // namespace qx
