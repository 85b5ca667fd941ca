// "ge": the entry under the cursor brought up to date after a program changed its file or
// directory.
#pragma once

namespace qx {

struct Qx;

// A file takes its attributes (the mark kept), date, time and size again, in the other pane too
// when both show the same path, and its header is filled again: its description when the
// directory's description file has one, otherwise extracted again. A directory takes its
// attributes and the size of its tree in kB, which its header text shows after its first 60
// bytes. False when the user stopped the measurement of a tree with ESC: the command is cancelled.
[[nodiscard]] bool refresh_entry(Qx& qx);

}  // namespace qx
