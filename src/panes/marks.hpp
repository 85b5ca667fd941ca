// The marks of the current pane (bit 0x40 of an entry's attributes) and the totals that go
// with them. Nothing else writes the mark bit: every change goes through here, and each one
// leaves marked_count and marked_kb those of the entries the pane shows.
#pragma once

#include <functional>

#include "core/state.hpp"

namespace qx {

struct Qx;

constexpr bool is_marked(const FileEntry& entry) { return (entry.attr & kMarkBit) != 0; }

// One entry of the current pane, by its index; an index outside the list changes nothing.
void mark_entry(Qx& qx, int index);
void unmark_entry(Qx& qx, int index);
void toggle_mark(Qx& qx, int index);

// Every entry of the current pane that `rule` accepts is marked, or has its mark turned over.
using MarkRule = std::function<bool(const FileEntry& entry)>;
void mark_where(Qx& qx, const MarkRule& rule);
void toggle_where(Qx& qx, const MarkRule& rule);

// Every mark of the current pane cleared, also one that an entry which cannot be marked carries.
void clear_marks(Qx& qx);

// marked_count and marked_kb counted again over the current pane's marked entries (directories
// included): after it was read, after a pane switch.
void count_marked(Qx& qx);

// Whether an updated entry is also copied, whole, into the other pane's listing when both
// panes show the same directory.
enum class EntryCopy { this_pane, also_same_path };

// The entry at `index` of the current pane becomes `fresh` (what "ge" found), its mark kept;
// the pane's counts and totals and the marked totals follow, and those of the other pane when
// the entry is copied there.
void update_entry(Qx& qx, int index, const FileEntry& fresh, EntryCopy copy);

}  // namespace qx
