// Pane directories and drives: every change of a pane's directory goes through set_pane_dir.
// Pane paths always end in a backslash ("A:\" for a root, "A:\DOC\MEMO\").
#pragma once

#include <cstddef>
#include <string_view>

namespace qx {

struct Qx;

// Moves pane `pane` to `target`, or re-reads it when `target` is nullptr:
//   nullptr    re-read; a drive that is no longer usable moves the pane to tmp_dir
//   ".."       the parent directory, the cursor on the directory left
//   X, X:      drive X's current directory        X:\   drive X's root
//   X:\DIR\    that directory                     X:\DIR\NAME   DIR, the cursor on NAME
// Anything else, a missing directory or drive, or a directory path of more than 79 bytes
// changes nothing; a drive that cannot be used is said why. The target's first byte is
// upper-cased in place, and the last form cuts it after its last backslash.
void set_pane_dir(Qx& qx, int pane, char* target);

// Whether `target` names a drive ("X", "X:", "X:\...") that cannot be used now.
bool names_unusable_drive(Qx& qx, std::string_view target);

// The drive `letter` of the pane cannot be used: the message, then the pane in tmp_dir.
void move_pane_to_tmp_dir(Qx& qx, int pane, char letter);

// current_dir from the DOS current drive and directory; "ｶﾚﾝﾄ" ends the program on failure.
void update_current_dir(Qx& qx);

// path_attr and drive_attr of both panes, a pane on a drive that is no longer usable moved to
// tmp_dir with a message first.
void update_path_marks(Qx& qx);

// The position of the last backslash in a path "X:\...", never the trail byte of a two-byte
// character; npos when there is none.
std::size_t last_backslash(std::string_view path);

// "ur": the other pane becomes current, and is re-read unless both show the same path (then
// only its marks are counted).
void switch_pane(Qx& qx);

}  // namespace qx
