// Internal commands: m1 ms mx mr cm. Marks are bit 0x40 of an entry's attributes; every
// command but "mr" ends by counting the marked totals again.
#include <array>

#include "commands/internal.hpp"
#include "commands/split_words.hpp"
#include "core/qx.hpp"
#include "dos/dos.hpp"
#include "fileops/compare_mark.hpp"
#include "panes/reader.hpp"

namespace qx {
namespace {

constexpr std::uint8_t kReadOnlyHiddenSystem = dos::kReadOnly | dos::kHidden | dos::kSystem;

// Neither a directory nor a volume label, nor read-only, hidden and system all at once.
bool markable(const FileEntry& entry) {
  if ((entry.attr & (dos::kDirectory | dos::kVolumeLabel)) != 0) return false;
  return (entry.attr & kReadOnlyHiddenSystem) != kReadOnlyHiddenSystem;
}

// Applies `change` to every markable entry of the current pane, then counts the marks.
template <typename Change>
Flow change_markable(Qx& qx, Change change) {
  const int pane = qx.current_pane;
  for (int i = 0; i < qx.pane[pane].entry_count; ++i) {
    FileEntry& entry = qx.file_table[pane][i];
    if (markable(entry)) change(entry);
  }
  count_marked(qx);
  return Flow::next;
}

void toggle(FileEntry& entry) { entry.attr ^= kMarkBit; }
void set(FileEntry& entry) { entry.attr |= kMarkBit; }

Flow mark_one(Qx& qx) {
  const PaneState& p = qx.pane[qx.current_pane];
  if (p.cursor >= 0 && p.cursor < p.entry_count) {
    FileEntry& entry = qx.file_table[qx.current_pane][p.cursor];
    if (markable(entry)) toggle(entry);
  }
  count_marked(qx);
  return Flow::next;
}

Flow mark_all(Qx& qx) { return change_markable(qx, set); }

Flow mark_invert(Qx& qx) { return change_markable(qx, toggle); }

// Clears every mark, also one that an entry that cannot be marked carries.
Flow mark_reset(Qx& qx) {
  const int pane = qx.current_pane;
  for (int i = 0; i < qx.pane[pane].entry_count; ++i) {
    qx.file_table[pane][i].attr &= static_cast<std::uint8_t>(~kMarkBit);
  }
  qx.marked_count = 0;
  qx.marked_kb = 0;
  return Flow::next;
}

Flow mark_compared(Qx& qx) {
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
