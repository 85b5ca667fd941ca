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

// Whether a copy asks before it replaces a file at the target's name (see ask_replace). Either
// way it asks before it replaces a DIR_HEAD.QX, the target directory's descriptions.
enum class Replace { without_question, after_question };

enum class CopyResult {
  copied,
  kept,        // the target was there and the answer was N: nothing changed, the command goes on
  not_copied,  // a refusal or a failure (with its message)
  cancelled,   // the user stopped it (ESC at the question or during the copy): nothing changed
};

// Copies the file `source` (a full path) into `target`: the target file is `target` followed by
// the source's file name. The entry of the current pane named as the source loses its mark when
// the file is copied. An answer A to the question lets the rest of the command's copies replace
// without asking (`Qx::replace_rest`).
[[nodiscard]] CopyResult copy_file(Qx& qx, const char* source, const char* target,
                                   CopyMode mode = CopyMode::plain,
                                   Replace replace = Replace::without_question);

// "mo": renames `source` into `target`; where that fails (another drive, an existing file),
// copies it durably and deletes the source as "de" would, with `option`. Either way the
// source's entry leaves the current pane's list. An `option` holding
// "r" asks before the copy replaces a file; its first byte "?" asks before a read-only source
// is deleted. Copied when moved (also by rename), kept when the answer N keeps the source and
// its mark, not copied when too few arguments or the copy not made, cancelled after ESC.
[[nodiscard]] CopyResult move_file(Qx& qx, const char* source, const char* target, const char* option);

// Whether the option word of "co" or "mo" asks before a copy replaces a file: it holds "r",
// and nothing but the option letters "r" and "?" (so that the rest of a target that a blank cut
// is no option).
[[nodiscard]] Replace replace_option(const char* word);

}  // namespace qx
