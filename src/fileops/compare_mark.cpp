#include "fileops/compare_mark.hpp"

#include <cstring>

#include "core/qx.hpp"
#include "dos/dos.hpp"
#include "panes/reader.hpp"

namespace qx {
namespace {

constexpr std::uint8_t kNotCompared = dos::kSystem | dos::kVolumeLabel | dos::kDirectory;

bool compared(const FileEntry& entry) { return (entry.attr & kNotCompared) == 0; }

// Date first, then time, as unsigned 16-bit words: below 0 older, above 0 newer.
int age_order(const FileEntry& e, const FileEntry& o) {
  if (e.date != o.date) return e.date > o.date ? 1 : -1;
  if (e.time != o.time) return e.time > o.time ? 1 : -1;
  return 0;
}

bool marks_match(char mode, const FileEntry& e, const FileEntry& o) {
  switch (mode) {
    case 'E':
      return true;
    case 'N':
      return age_order(e, o) > 0;
    case 'O':
      return age_order(e, o) < 0;
    default:
      return false;
  }
}

// Compares `e` with every compared entry of the other pane of its name; whether one was found.
bool compare_entry(Qx& qx, char mode, FileEntry& e) {
  const int other = qx.current_pane ^ 1;
  bool found = false;
  for (int j = 0; j < qx.pane[other].entry_count; ++j) {
    const FileEntry& o = qx.file_table[other][j];
    if (!compared(o) || std::strcmp(e.display_name, o.display_name) != 0) continue;
    found = true;
    if (marks_match(mode, e, o)) e.attr |= kMarkBit;
  }
  return found;
}

}  // namespace

void compare_mark(Qx& qx, char* mode) {
  if (mode[0] >= 'a' && mode[0] <= 'z') mode[0] = static_cast<char>(mode[0] - 'a' + 'A');
  const int current = qx.current_pane;
  for (int i = 0; i < qx.pane[current].entry_count; ++i) {
    FileEntry& e = qx.file_table[current][i];
    if (!compared(e)) continue;
    if (!compare_entry(qx, mode[0], e) && mode[0] == 'U') e.attr |= kMarkBit;
  }
  count_marked(qx);
}

}  // namespace qx
