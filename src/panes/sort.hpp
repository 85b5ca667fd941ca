// The sorted insertion of directory entries: the six orders of sort_mode, each within the
// groups directories, volume labels, system files and all others, in that order.
#pragma once

#include <cstdint>

#include "core/state.hpp"

namespace qx {

// Whether the stored entry `e` comes after the new entry `n` in sort mode 1-6. Every order
// includes equality, so entries with equal keys end up in the reverse of their arrival order.
bool comes_after(SortMode sort_mode, const FileEntry& e, const FileEntry& n);

// The index at which `n` goes among the `count` sorted entries: before the first that comes
// after it, or at the end. Modes 0 and above 6 keep the arrival order (always the end).
int insertion_index(SortMode sort_mode, const FileEntry* entries, int count, const FileEntry& n);

}  // namespace qx
