// qxss, the screen saver: once a second the time at a random column in a cycling colour,
// three line ends after each, so that the screen keeps moving, until a key is pressed. It
// writes on whatever the console shows (on a terminal, the user screen) and neither clears
// nor restores it.
#pragma once

#include <cstdint>

#include "console/console.hpp"
#include "dos/clock.hpp"

namespace qx::saver {

// The SGR foreground colours of the time lines, in turn.
inline constexpr std::uint16_t kFirstColour = 31;
inline constexpr std::uint16_t kLastColour = 36;

// The colour after `colour`: 31, 32, ... 36, then 31 again.
std::uint16_t next_colour(std::uint16_t colour);

// The columns a time line moves forward for the random value `r` (0-32767): 1 to 63, so that
// "Time:" and the time text always fit in the line.
int column_offset(int r);

// Runs until a key arrives; the key is taken out of the input and not passed on. Between
// lines it waits in poll_key until the clock's next second.
void run_saver(Console& con, dos::Clock& clock);

}  // namespace qx::saver
