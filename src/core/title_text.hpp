// The title shown at the start of row 1. It is kept scrambled and restored at start-up.
#pragma once

namespace qx {

struct Qx;

// Restores the 62 bytes of the title in qx.title_text, followed by a NUL.
void restore_title_text(Qx& qx);

}  // namespace qx
