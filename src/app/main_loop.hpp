// The main loop: redraw the list, read the keyboard, and while the user is idle extract one
// header per pass or raise the idle key. It never spins: a pass with nothing to do waits for
// input until the clock's next second.
#pragma once

namespace qx {

struct Qx;

// What one pass did.
enum class Pass {
  key,          // a key was read (and dispatched)
  header_step,  // one step of the idle header scan
  idle_key,     // the idle key was raised
};

Pass main_loop_pass(Qx& qx);

// Runs passes until the program ends (through ProgramEnd).
[[noreturn]] void main_loop(Qx& qx);

// True when an idle pass would find a header to extract.
bool header_scan_has_work(const Qx& qx);

// One step of the idle header scan.
void idle_header_step(Qx& qx);

}  // namespace qx
