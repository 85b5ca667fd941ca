// The only process-wide state of the program: what a signal handler needs to give the
// terminal back (its original modes, the screen it is on, a self-pipe that wakes the key wait
// on a change of size). Every way out, a crash signal included, leaves the terminal as it was
// found.
#pragma once

#include <termios.h>

#include <string>

namespace qx::terminal {

enum class ScreenState : int {
  user = 0,              // the normal screen
  program = 1,           // the alternate screen
  program_protocol = 2,  // the alternate screen with the keyboard protocol pushed
};

// Takes the terminal over for the handlers: SIGTERM, SIGHUP, SIGINT, SIGQUIT and the crash
// signals restore it and end the program by the same signal; SIGWINCH wakes the key wait.
// Fails when the handlers are installed already (one terminal console per process).
bool install_terminal_signals(int tty_fd, const termios& original, bool cursor_shapes,
                              std::string* error);
void remove_terminal_signals();

void set_screen_state(ScreenState state);
// The read end of the self-pipe (readable after SIGWINCH).
int resize_wake_fd();
// True once after each change of size; empties the self-pipe.
bool take_resize();

// Writes what leaves the terminal's screen state and gives it its original modes
// (async-signal-safe; also run at exit).
void restore_terminal_now();

}  // namespace qx::terminal
