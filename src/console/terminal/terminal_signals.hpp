// The only process-wide state of the program: what a signal handler needs to give the
// terminal back and take it again (its original and raw modes, the screen it is on, a self-pipe
// that wakes the key wait). Every way out, a signal or a crash included, leaves the terminal as
// it was found.
#pragma once

#include <termios.h>

#include <csignal>
#include <string>

namespace qx::terminal {

enum class ScreenState : int {
  user = 0,              // the normal screen
  program = 1,           // the alternate screen
  program_protocol = 2,  // the alternate screen with the keyboard protocol pushed
  program_other_keys = 3,  // the alternate screen with xterm's modifyOtherKeys asked for
};

// xterm's modifyOtherKeys level 2 (every modified key as CSI 27 ; modifiers ; code ~ or
// CSI code ; modifiers u), asked for where the keyboard protocol is not answered, and its reset.
inline constexpr char kAskOtherKeys[] = "\x1b[>4;2m";
inline constexpr char kResetOtherKeys[] = "\x1b[>4m";

// Takes the terminal over for the handlers:
// - every signal that ends a process by default (SIGTERM, SIGHUP, SIGINT, SIGQUIT, SIGPIPE,
//   SIGUSR1, SIGUSR2, SIGALRM, SIGVTALRM, SIGPROF, SIGXCPU, SIGXFSZ, SIGSYS, SIGIO, SIGPWR, the
//   real-time signals, and the crash signals) restores the terminal, runs the end hook and ends
//   the program by that same signal;
// - SIGTSTP restores the terminal and stops the program; SIGCONT takes the terminal again (raw
//   modes, the screen it was on) when the program is in the foreground, and wakes the key wait
//   for a full redraw;
// - SIGWINCH wakes the key wait.
// Fails when the handlers are installed already (one terminal console per process).
bool install_terminal_signals(int tty_fd, const termios& original, const termios& raw,
                              bool cursor_shapes, std::string* error);
void remove_terminal_signals();

// Called by every signal that ends the program, before it ends; it must be async-signal-safe.
// (qx ends the process group of a captured program there.)
void set_end_hook(void (*hook)());

void set_screen_state(ScreenState state);
// Whether the terminal is in the raw modes (otherwise in its original ones, around an external
// program): what SIGCONT gives it again.
void set_raw_modes_active(bool active);

// True while SIGTSTP has given the terminal back and SIGCONT has not taken it again (the
// program runs in the background): nothing may be written to the terminal then.
bool terminal_released();

// The read end of the self-pipe (readable after SIGWINCH or SIGCONT), and its emptying once a
// wait has seen it readable.
int wake_fd();
void drain_wake();
// True once after each change of size.
bool take_resize();
// True once after the program was continued: the whole screen must be drawn again.
bool take_continued();

// Holds back the signals above (not the crash signals) for its life, so that a handler never
// writes into the middle of an escape sequence.
class HoldSignals {
 public:
  HoldSignals();
  ~HoldSignals();
  HoldSignals(const HoldSignals&) = delete;
  HoldSignals& operator=(const HoldSignals&) = delete;

 private:
  sigset_t saved_;
};

// Writes what leaves the terminal's screen state and gives it its original modes
// (async-signal-safe; also run at exit).
void restore_terminal_now();

// Stops the whole job as the terminal's suspend character does (SIGTSTP to the process group),
// the terminal given back first; returns once continued.
void stop_job();

}  // namespace qx::terminal
