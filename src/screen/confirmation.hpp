// The confirmation prompt of commands that ask before they act.
#pragma once

namespace qx {

class Console;

// Writes "Ok? Yes=Y or RET" and waits for a key: Y (in any shift or kana state) or RETURN
// confirms; any other key writes "\r\nCancel" and refuses.
[[nodiscard]] bool ask_confirmation(Console& con);

}  // namespace qx
