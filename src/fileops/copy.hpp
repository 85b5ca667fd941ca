// Copying one file into a directory with its attributes, date and time, and the move built on
// it. A copy is written under a new name of its own in the target directory and put in the
// target's place only when it is whole, so the target name never holds a part of a file and a
// replaced target stays whole until then. A copy under the source's own name keeps the source's
// real name (a long name that its 8.3 name stands for).
#pragma once

namespace qx {

struct Qx;

// plain: as a copy program writes; durable: the copy is on the disk (the file, then its
// directory) before copy_file returns, as a move needs before it deletes the source. A copy that
// replaces a file is always durable.
enum class CopyMode { plain, durable };

// Copies the file `source` (a full path) into `target`: the target file is `target` followed by
// the source's file name. True when it copied; false after a refusal or a failure (with its
// message) or when ESC stopped it. The entry of the current pane named as the source loses its
// mark.
[[nodiscard]] bool copy_file(Qx& qx, const char* source, const char* target,
                             CopyMode mode = CopyMode::plain);

// "mo": renames `source` into `target`; where that fails (another drive, an existing file),
// copies it durably and deletes the source as "de" would, with `option`. False when the rest of
// the command is dropped: too few arguments, the copy not made, or ESC.
[[nodiscard]] bool move_file(Qx& qx, const char* source, const char* target, const char* option);

}  // namespace qx
