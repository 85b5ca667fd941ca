// Directory walks: the walk step, the removal of a directory with everything below it, and the
// measurement of the space a tree occupies. Walks never go through a symbolic link (a link is
// removed or counted as itself), and every path they build fits the 79 bytes of a DOS path: a
// deeper tree ends the walk with the error report.
#pragma once

#include <cstdint>

#include "dos/dos.hpp"

namespace qx {

struct Qx;

// One step of a walk. `counter` 0 starts a search of `pattern` for every kind of entry; while
// positive it counts the entries found so far; when the walk is over it holds the number of
// entries found, negated (-1 when there were none). The entry found is in `record`.
std::int32_t next_dir_entry(Qx& qx, const char* pattern, dos::FindRecord& record,
                            std::int32_t counter);

enum class TreeResult { done, failed, stopped };

// Removes the directory `dir` (no final backslash) and everything below it, announcing each
// file ("\r\ndel %s"). Read-only files go without a question. A drive's current directory and a
// pane that shows a directory leave it for its parent first. `failed` with the error report
// when something could not be removed; `stopped` (with how far it got) when ESC stopped it.
TreeResult remove_tree(Qx& qx, const char* dir);

// The bytes the tree of `dir` occupies: every file's size and each directory's entries (32
// bytes each) raised to whole clusters of the current pane. Nothing when the tree is deeper
// than a path can reach (`failed`, with the error report) or when ESC stopped the walk.
TreeResult measure_tree(Qx& qx, const char* dir, std::uint64_t& bytes);

}  // namespace qx
