// Deleting one file, or one directory with its tree, and taking the deleted entry out of the
// current pane's table (and of the other pane's when both show the same path).
#pragma once

namespace qx {

struct Qx;

enum class DeleteMode { file, directory };

enum class DeleteResult {
  go_on,    // deleted, or left (with its message where the user must know): the command goes on
  refused,  // the user refused to remove a tree: it stays, the command goes on and is cancelled
  stopped,  // ESC stopped a tree's removal: the rest of the command is dropped, cancelled
};

// Deletes `path` (a full path; a directory without its final backslash): in file mode only a
// file, in directory mode only a directory (a link to a directory goes as the link). An option
// beginning with "?" asks before a read-only file is deleted and before a tree is removed.
// Only a tree's removal is refused or stopped; a file the user keeps just stays.
[[nodiscard]] DeleteResult delete_path(Qx& qx, const char* path, const char* option, DeleteMode mode);

// The entry of the current pane that `path` names leaves the tables as a deleted one does (a
// file moved away); without one, only the marks and the free space are counted again.
void take_out_listed(Qx& qx, const char* path);

}  // namespace qx
