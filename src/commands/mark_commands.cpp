// Internal commands: m1 ms mx mr cm. Each changes marks through the pane's marks, which keep
// the marked totals.
#include <array>

#include "commands/internal.hpp"
#include "commands/split_words.hpp"
#include "core/qx.hpp"
#include "dos/dos.hpp"
#include "fileops/compare_mark.hpp"
#include "panes/marks.hpp"

namespace qx {
namespace {

constexpr std::uint8_t kReadOnlyHiddenSystem = dos::kReadOnly | dos::kHidden | dos::kSystem;

// Neither a directory nor a volume label, nor read-only, hidden and system all at once.
bool markable(const FileEntry& entry) {
  if ((entry.attr & (dos::kDirectory | dos::kVolumeLabel)) != 0) return false;
  return (entry.attr & kReadOnlyHiddenSystem) != kReadOnlyHiddenSystem;
}

LineResult mark_one(Qx& qx) {
  const PaneState& p = qx.pane[qx.current_pane];
  const bool on_entry = p.cursor >= 0 && p.cursor < p.entry_count;
  if (on_entry && markable(qx.file_table[qx.current_pane][p.cursor])) {
    toggle_mark(qx, p.cursor);
  } else {
    count_marked(qx);
  }
  return Flow::next;
}

LineResult mark_all(Qx& qx) {
  mark_where(qx, markable);
  return Flow::next;
}

LineResult mark_invert(Qx& qx) {
  toggle_where(qx, markable);
  return Flow::next;
}

// Clears every mark, also one that an entry that cannot be marked carries.
LineResult mark_reset(Qx& qx) {
  clear_marks(qx);
  return Flow::next;
}

LineResult mark_compared(Qx& qx) {
  char* mode = command_word(qx, 1);
  if (mode[0] != '\0') compare_mark(qx, mode);
  return Flow::next;
}

constexpr std::array<InternalCommand, 5> kCommands = {{
    {"m1", mark_one},
    {"ms", mark_all},
    {"mx", mark_invert},
    {"mr", mark_reset},
    {"cm", mark_compared},
}};

}  // namespace

std::span<const InternalCommand> mark_commands() { return kCommands; }

}  // namespace qx
