#include "fileops/compare_mark.hpp"

#include <cstring>

#include "core/qx.hpp"
#include "dos/dos.hpp"
#include "panes/marks.hpp"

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

// Whether `e` is to be marked: by the mode, against every compared entry of the other pane of
// its name, or, in the mode U, when the other pane has none.
bool comparison_marks(const Qx& qx, char mode, const FileEntry& e) {
  if (!compared(e)) return false;
  const int other = qx.current_pane ^ 1;
  bool found = false;
  bool marks = false;
  for (int j = 0; j < qx.pane[other].entry_count; ++j) {
    const FileEntry& o = qx.file_table[other][j];
    if (!compared(o) || std::strcmp(e.display_name, o.display_name) != 0) continue;
    found = true;
    marks = marks || marks_match(mode, e, o);
  }
  return marks || (!found && mode == 'U');
}

}  // namespace

void compare_mark(Qx& qx, char* mode) {
  if (mode[0] >= 'a' && mode[0] <= 'z') mode[0] = static_cast<char>(mode[0] - 'a' + 'A');
  const char letter = mode[0];
  mark_where(qx, [&qx, letter](const FileEntry& e) { return comparison_marks(qx, letter, e); });
}

}  // namespace qx
