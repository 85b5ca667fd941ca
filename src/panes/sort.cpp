#include "panes/sort.hpp"

#include <cstring>

namespace qx {

namespace {

// Directory, volume-label and system bits: the higher the group, the earlier it is listed.
constexpr std::uint8_t kGroupBits = 0x1C;

// Byte-string order with unsigned bytes, the terminating NUL included.
int compare_text(const char* a, const char* b) { return std::strcmp(a, b); }

bool same_group_after(SortMode sort_mode, const FileEntry& e, const FileEntry& n) {
  switch (sort_mode) {
    case SortMode::name: {
      int c = compare_text(e.name, n.name);
      return c > 0 || (c == 0 && compare_text(e.ext, n.ext) >= 0);
    }
    case SortMode::extension: {
      int c = compare_text(e.ext, n.ext);
      return c > 0 || (c == 0 && compare_text(e.name, n.name) >= 0);
    }
    case SortMode::newest_first:
      return e.date < n.date || (e.date == n.date && e.time <= n.time);
    case SortMode::oldest_first:
      return e.date > n.date || (e.date == n.date && e.time >= n.time);
    case SortMode::largest_first:
      return e.size <= n.size;
    case SortMode::smallest_first:
      return e.size >= n.size;
    case SortMode::search_order:
      break;
  }
  return false;
}

}  // namespace

bool comes_after(SortMode sort_mode, const FileEntry& e, const FileEntry& n) {
  const int group_e = e.attr & kGroupBits;
  const int group_n = n.attr & kGroupBits;
  if (group_e != group_n) return group_e < group_n;
  return same_group_after(sort_mode, e, n);
}

int insertion_index(SortMode sort_mode, const FileEntry* entries, int count, const FileEntry& n) {
  // The search order, and any value beyond the six orders, appends every entry.
  if (sort_mode < SortMode::name || sort_mode > SortMode::smallest_first) return count;
  for (int i = 0; i < count; ++i) {
    if (comes_after(sort_mode, entries[i], n)) return i;
  }
  return count;
}

}  // namespace qx
