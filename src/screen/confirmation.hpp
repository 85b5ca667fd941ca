// The confirmation prompt of commands that ask before they act.
#pragma once

namespace qx {

struct Qx;

// Writes "Ok? Yes=Y or RET" and waits for a key: Y (in any shift or kana state) or RETURN
// confirms; CTRL+Q ends the program; any other key writes "\r\nCancel" and refuses.
[[nodiscard]] bool ask_confirmation(Qx& qx);

}  // namespace qx
