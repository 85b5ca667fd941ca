// The marks of the current pane and the totals that follow them.
#include "panes/marks.hpp"

#include "core/qx.hpp"
#include "panes/reader.hpp"
#include "panes/totals.hpp"

namespace qx {
namespace {

// Only the mark bit changes: attributes 0x20 become 0x60 when marked and 0x20 again when unmarked.
void set_mark(FileEntry& entry, bool on) {
  entry.attr = static_cast<std::uint8_t>(on ? entry.attr | kMarkBit : entry.attr & ~kMarkBit);
}

// The entry at `index` of the current pane, or null when the index is outside its list.
FileEntry* current_entry(Qx& qx, int index) {
  const int p = qx.current_pane;
  if (index < 0 || index >= qx.pane[p].entry_count) return nullptr;
  return &qx.file_table[p][static_cast<std::size_t>(index)];
}

// `rule` sees each entry before its own change, and the totals are counted once, after the last
// change.
template <typename Change>
void change_where(Qx& qx, const MarkRule& rule, Change change) {
  const int p = qx.current_pane;
  for (int i = 0; i < qx.pane[p].entry_count; ++i) {
    FileEntry& entry = qx.file_table[p][static_cast<std::size_t>(i)];
    if (rule(entry)) change(entry);
  }
  count_marked(qx);
}

}  // namespace

void mark_entry(Qx& qx, int index) {
  if (FileEntry* entry = current_entry(qx, index)) set_mark(*entry, true);
  count_marked(qx);
}

void unmark_entry(Qx& qx, int index) {
  if (FileEntry* entry = current_entry(qx, index)) set_mark(*entry, false);
  count_marked(qx);
}

void toggle_mark(Qx& qx, int index) {
  if (FileEntry* entry = current_entry(qx, index)) set_mark(*entry, !is_marked(*entry));
  count_marked(qx);
}

void mark_where(Qx& qx, const MarkRule& rule) {
  change_where(qx, rule, [](FileEntry& entry) { set_mark(entry, true); });
}

void toggle_where(Qx& qx, const MarkRule& rule) {
  change_where(qx, rule, [](FileEntry& entry) { set_mark(entry, !is_marked(entry)); });
}

void clear_marks(Qx& qx) {
  change_where(
      qx, [](const FileEntry&) { return true; }, [](FileEntry& entry) { set_mark(entry, false); });
}

// Counts from zero over the current pane, so calling it again does no harm. The result is one pair
// of figures for the whole program, not one per pane, which is why it must run again when the
// current pane changes.
void count_marked(Qx& qx) {
  const int pane = qx.current_pane;
  const PaneState& state = qx.pane[pane];
  std::uint64_t bytes = 0;
  std::int16_t marked = 0;
  for (int i = 0; i < state.entry_count; ++i) {
    const FileEntry& entry = qx.file_table[pane][static_cast<std::size_t>(i)];
    if (!is_marked(entry)) continue;
    ++marked;
    // Rounded per file, but turned into kB only after the sum: with clusters of 512, three files
    // of 100 bytes make 1536 bytes and show as 1 kB, where separate conversion would give 0.
    bytes += cluster_rounded(entry.size, state.cluster_size);
  }
  qx.marked_count = marked;
  qx.marked_kb = saturated_kb(bytes);
}

void update_entry(Qx& qx, int index, const FileEntry& fresh, EntryCopy copy) {
  const int p = qx.current_pane;
  FileEntry* entry = current_entry(qx, index);
  if (entry == nullptr) return;
  // Saved before the assignment overwrites the attributes, as make_entry delivers entries with the
  // mark bit clear.
  const bool marked = is_marked(*entry);
  *entry = fresh;
  set_mark(*entry, marked);
  // The entry keeps its index even if its new date or size would sort it elsewhere; only the
  // figures are renewed.
  count_pane_files(qx, p);
  count_marked(qx);
  const int other = p ^ 1;
  if (copy != EntryCopy::also_same_path || !qx.same_path) return;
  // The same index serves both panes because read_pane copies the listing across when the paths
  // agree. The mark goes along with the copy, but the marked totals need no new count, being those
  // of the current pane.
  if (index >= qx.pane[other].entry_count) return;
  qx.file_table[other][static_cast<std::size_t>(index)] = *entry;  // all its fields
  count_pane_files(qx, other);
}

}  // namespace qx
