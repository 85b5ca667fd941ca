// Key dispatch: the row of a key that fits the entry under the cursor, its command, and the
// screen work the command asks for afterwards.
#pragma once

#include <cstdint>
#include <optional>

namespace qx {

struct Qx;

// Dispatches the key code `key`. A key without rows returns at once, drawing nothing. Otherwise the
// first of its rows whose condition fits runs; then the screen is prepared again and redrawn
// after an external program or a cancel, the last program's end reported, and the title and
// status rows always redrawn; `post_command_state` goes back to 0.
void dispatch_key(Qx& qx, std::uint16_t key);

// The row that dispatch_key would choose for `key`: nullopt when the key has no rows
// (`has_rows` false) or none of them fits.
std::optional<int> choose_binding(const Qx& qx, std::uint16_t key, bool* has_rows = nullptr);

}  // namespace qx
