// The main loop: redraw the list, read the keyboard, and while the user is idle extract one
// header per pass or raise the idle key. It never spins: a pass with nothing to do waits for
// input until the clock's next second. A pass after which nothing changed (no key, no idle
// key, the same shift keys held) draws only what changes by itself: the clock's digits, and
// the row of a header that the scan filled.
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

// One step of the idle header scan; the index of the entry whose header it extracted, or -1.
int idle_header_step(Qx& qx);

}  // namespace qx
