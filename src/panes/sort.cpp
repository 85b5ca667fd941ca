/*
 * Finds the place of a new entry by a linear scan of entries already sorted in the same mode.
 * Groups are compared first, the mode's keys only within a group.
 */
#include "panes/sort.hpp"

#include <cstring>

namespace qx {

namespace {

// Directory, volume-label and system bits: the higher the group, the earlier it is listed.
constexpr std::uint8_t kGroupBits = 0x1C;

// Byte-string order with unsigned bytes, the terminating NUL included.
int compare_text(const char* a, const char* b) { return std::strcmp(a, b); }

bool same_group_after(std::int16_t sort_mode, const FileEntry& e, const FileEntry& n) {
  switch (sort_mode) {
    case 1: {
      int c = compare_text(e.name, n.name);
      return c > 0 || (c == 0 && compare_text(e.ext, n.ext) >= 0);
    }
    case 2: {
      int c = compare_text(e.ext, n.ext);
      return c > 0 || (c == 0 && compare_text(e.name, n.name) >= 0);
    }
    // An older stored entry comes after the new one, so the newest is listed first.
    case 3:
      return e.date < n.date || (e.date == n.date && e.time <= n.time);
    case 4:
      return e.date > n.date || (e.date == n.date && e.time >= n.time);
    case 5:
      return e.size <= n.size;
    case 6:
      return e.size >= n.size;
    default:
      return false;
  }
}

}  // namespace

bool comes_after(std::int16_t sort_mode, const FileEntry& e, const FileEntry& n) {
  const int group_e = e.attr & kGroupBits;
  const int group_n = n.attr & kGroupBits;
  // A stored system file (4) comes after a new directory (16), as 4 < 16.
  if (group_e != group_n) return group_e < group_n;
  return same_group_after(sort_mode, e, n);
}

int insertion_index(std::int16_t sort_mode, const FileEntry* entries, int count,
                    const FileEntry& n) {
  // Without this return, comes_after would still sort the other modes by group.
  if (sort_mode < 1 || sort_mode > 6) return count;
  for (int i = 0; i < count; ++i) {
    if (comes_after(sort_mode, entries[i], n)) return i;
  }
  return count;
}

}  // namespace qx
