// Key dispatch: the row of a key that fits the entry under the cursor, its command, and the
// screen work the command asks for afterwards.
#pragma once

#include <cstdint>
#include <optional>

#include "core/state.hpp"

namespace qx {

struct Qx;

// Dispatches the key code `key`. A key without rows returns at once, drawing nothing. Otherwise the
// first of its rows whose condition fits runs, and the command ends as its request asks (see
// end_command).
void dispatch_key(Qx& qx, std::uint16_t key);

// What dispatch does once a command is done, as `request` asks: the screen prepared again and
// redrawn after an external program or a cancel, the last program's end reported; the title
// and status rows always redrawn.
void end_command(Qx& qx, PostCommand request);

// The row that dispatch_key would choose for `key`: nullopt when the key has no rows
// (`has_rows` false) or none of them fits.
std::optional<int> choose_binding(const Qx& qx, std::uint16_t key, bool* has_rows = nullptr);

}  // namespace qx
