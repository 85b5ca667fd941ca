// The batch hand-off: "!" lines written to the hand-off file for the launcher to run, with a
// restart line that starts the program again where the user left it.
#pragma once

namespace qx {

struct Qx;

// Writes line `n` of the command and the "!" lines after it to the hand-off file, then the
// restart line, and ends the program with exit code 99.
void hand_off_to_batch(Qx& qx, int n);

}  // namespace qx
