#include "console/terminal/terminal_signals.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <string_view>

namespace qx::terminal {
namespace {

// Signals whose default action ends the process, besides the real-time signals; the crash
// signals last.
constexpr std::array<int, 22> kEndSignals = {
    SIGTERM,   SIGHUP,  SIGINT,  SIGQUIT, SIGPIPE, SIGUSR1, SIGUSR2, SIGALRM,
    SIGVTALRM, SIGPROF, SIGXCPU, SIGXFSZ, SIGSYS,  SIGIO,   SIGPWR,  SIGSTKFLT,
    SIGSEGV,   SIGBUS,  SIGABRT, SIGFPE,  SIGILL,  SIGTRAP};
constexpr std::size_t kCrashSignalsFrom = 16;  // SIGSEGV onwards are never held back

constexpr std::string_view kEnterProgramScreen = "\x1b[?1049h\x1b[?7l\x1b[?2004h";
constexpr std::string_view kPushProtocol = "\x1b[>15u";

// The one process-wide state (see the header): nothing else of the program is global.
struct SignalState {
  int tty_fd = -1;
  termios original{};
  termios raw{};
  int wake_read = -1;
  int wake_write = -1;
  volatile sig_atomic_t screen = 0;
  volatile sig_atomic_t raw_active = 0;
  volatile sig_atomic_t released = 0;  // given back by SIGTSTP, not yet taken again
  volatile sig_atomic_t released_screen = 0;
  volatile sig_atomic_t cursor_shapes = 0;
  volatile sig_atomic_t resized = 0;
  volatile sig_atomic_t continued = 0;
  void (*volatile end_hook)() = nullptr;
  bool installed = false;
  bool exit_hook = false;
  std::array<struct sigaction, NSIG> previous{};
};
SignalState state;

void write_all(int fd, std::string_view text) {
  while (!text.empty()) {
    ssize_t n = ::write(fd, text.data(), text.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    text.remove_prefix(static_cast<std::size_t>(n));
  }
}

void wake() {
  if (state.wake_write >= 0) {
    [[maybe_unused]] ssize_t n = ::write(state.wake_write, "w", 1);
  }
}

// Every handled signal: the end signals, the real-time signals, SIGTSTP, SIGCONT and SIGWINCH.
template <typename F>
void for_each_signal(F f) {
  for (int sig : kEndSignals) f(sig);
  for (int sig = SIGRTMIN; sig <= SIGRTMAX; ++sig) f(sig);
  for (int sig : {SIGTSTP, SIGCONT, SIGWINCH}) f(sig);
}

void on_end_signal(int sig) {
  const int saved_errno = errno;
  restore_terminal_now();
  if (void (*hook)() = state.end_hook) hook();
  // SA_RESETHAND gave the signal its default action back: raised again, it ends the program
  // as soon as this handler returns (a crash signal: when the faulting instruction reruns).
  raise(sig);
  errno = saved_errno;
}

void take_terminal_again();
void write_leaving_sequences();

// Leaves the program screen and gives the terminal its original modes, once, unless it is the
// program's around an external program (in its original modes already). A stop sent to the
// whole job stops a launcher waiting for qx at once, and the shell may take the terminal back
// before this runs: then the shell's modes stay (no tcsetattr from the background) and nothing
// here stops qx with SIGTTOU.
void release_terminal() {
  const int screen = state.screen;
  if (state.released || (!state.raw_active && screen == static_cast<int>(ScreenState::user))) {
    return;
  }
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  struct sigaction saved {};
  sigaction(SIGTTOU, &ignore, &saved);
  const int fd = state.tty_fd;
  write_leaving_sequences();
  if (fd >= 0 && tcgetpgrp(fd) == getpgrp()) tcsetattr(fd, TCSANOW, &state.original);
  sigaction(SIGTTOU, &saved, nullptr);
  state.released_screen = screen;
  state.released = 1;
}

// Gives the terminal back and stops; SIGCONT takes it again. (A process group that no shell
// controls is not stopped by the kernel: then the terminal is taken again at once.)
void on_stop(int) {
  const int saved_errno = errno;
  release_terminal();
  struct sigaction stop {};
  stop.sa_handler = SIG_DFL;
  sigemptyset(&stop.sa_mask);
  struct sigaction ours {};
  sigaction(SIGTSTP, &stop, &ours);
  sigset_t tstp;
  sigemptyset(&tstp);
  sigaddset(&tstp, SIGTSTP);
  raise(SIGTSTP);                            // pending while this handler runs
  sigprocmask(SIG_UNBLOCK, &tstp, nullptr);  // stops here until SIGCONT
  sigprocmask(SIG_BLOCK, &tstp, nullptr);
  sigaction(SIGTSTP, &ours, nullptr);
  take_terminal_again();
  errno = saved_errno;
}

void on_continue(int) {
  const int saved_errno = errno;
  take_terminal_again();
  errno = saved_errno;
}

// In the foreground (again): the modes and the screen it had; then a full redraw. In the
// background nothing: the SIGCONT that brings the program to the foreground does it.
void take_terminal_again() {
  const int fd = state.tty_fd;
  if (fd >= 0 && tcgetpgrp(fd) == getpgrp()) {
    if (state.raw_active) tcsetattr(fd, TCSANOW, &state.raw);
    if (state.released) {
      const int screen = state.released_screen;
      if (screen != static_cast<int>(ScreenState::user)) write_all(fd, kEnterProgramScreen);
      if (screen == static_cast<int>(ScreenState::program_protocol)) write_all(fd, kPushProtocol);
      if (screen == static_cast<int>(ScreenState::program_other_keys)) {
        write_all(fd, kAskOtherKeys);
      }
      state.screen = screen;
      state.released = 0;
    }
    state.continued = 1;
    wake();
  }
}

void on_winch(int) {
  const int saved_errno = errno;
  state.resized = 1;
  wake();
  errno = saved_errno;
}

void restore_at_exit() { restore_terminal_now(); }

bool make_pipe(std::string* error) {
  int fds[2];
  if (::pipe(fds) != 0) {
    if (error) *error = "pipe failed";
    return false;
  }
  for (int fd : fds) {
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
    ::fcntl(fd, F_SETFD, FD_CLOEXEC);
  }
  state.wake_read = fds[0];
  state.wake_write = fds[1];
  return true;
}

void install(int sig) {
  struct sigaction action {};
  sigemptyset(&action.sa_mask);
  if (sig == SIGTSTP) {
    action.sa_handler = on_stop;
  } else if (sig == SIGCONT) {
    action.sa_handler = on_continue;
    action.sa_flags = SA_RESTART;
  } else if (sig == SIGWINCH) {
    action.sa_handler = on_winch;
    action.sa_flags = SA_RESTART;
  } else {
    action.sa_handler = on_end_signal;
    action.sa_flags = SA_RESETHAND;
  }
  sigaction(sig, &action, &state.previous[static_cast<std::size_t>(sig)]);
}

sigset_t held_signals() {
  sigset_t set;
  sigemptyset(&set);
  for (std::size_t i = 0; i < kCrashSignalsFrom; ++i) sigaddset(&set, kEndSignals[i]);
  for (int sig = SIGRTMIN; sig <= SIGRTMAX; ++sig) sigaddset(&set, sig);
  for (int sig : {SIGTSTP, SIGCONT, SIGWINCH}) sigaddset(&set, sig);
  return set;
}

}  // namespace

bool install_terminal_signals(int tty_fd, const termios& original, const termios& raw,
                              bool cursor_shapes, std::string* error) {
  if (state.installed) {
    if (error) *error = "the terminal is in use by another console";
    return false;
  }
  if (!make_pipe(error)) return false;
  state.tty_fd = tty_fd;
  state.original = original;
  state.raw = raw;
  state.screen = static_cast<int>(ScreenState::user);
  state.raw_active = 0;
  state.released = 0;
  state.cursor_shapes = cursor_shapes ? 1 : 0;
  state.resized = 0;
  state.continued = 0;
  state.installed = true;
  for_each_signal(install);
  if (!state.exit_hook) {
    std::atexit(restore_at_exit);
    state.exit_hook = true;
  }
  return true;
}

void remove_terminal_signals() {
  if (!state.installed) return;
  for_each_signal(
      [](int sig) { sigaction(sig, &state.previous[static_cast<std::size_t>(sig)], nullptr); });
  ::close(state.wake_read);
  ::close(state.wake_write);
  state.wake_read = state.wake_write = -1;
  state.tty_fd = -1;
  state.installed = false;
}

void set_end_hook(void (*hook)()) { state.end_hook = hook; }

void set_screen_state(ScreenState screen) { state.screen = static_cast<int>(screen); }

void set_raw_modes_active(bool active) { state.raw_active = active ? 1 : 0; }

bool terminal_released() { return state.released != 0; }

int wake_fd() { return state.wake_read; }

void drain_wake() {
  char buffer[64];
  while (state.wake_read >= 0 && ::read(state.wake_read, buffer, sizeof buffer) > 0) {
  }
}

bool take_resize() {
  const bool resized = state.resized != 0;
  state.resized = 0;
  return resized;
}

bool take_continued() {
  const bool continued = state.continued != 0;
  state.continued = 0;
  return continued;
}

HoldSignals::HoldSignals() {
  const sigset_t held = held_signals();
  sigprocmask(SIG_BLOCK, &held, &saved_);
}

HoldSignals::~HoldSignals() { sigprocmask(SIG_SETMASK, &saved_, nullptr); }

void restore_terminal_now() {
  const int fd = state.tty_fd;
  if (fd < 0) return;
  write_leaving_sequences();
  tcsetattr(fd, TCSANOW, &state.original);
}

void stop_job() {
  sigset_t tstp;
  sigemptyset(&tstp);
  sigaddset(&tstp, SIGTSTP);
  sigset_t before;
  sigprocmask(SIG_BLOCK, &tstp, &before);
  release_terminal();  // before the launcher stops and the shell takes the terminal
  kill(0, SIGTSTP);
  sigprocmask(SIG_SETMASK, &before, nullptr);  // the handler stops qx here until SIGCONT
}

namespace {

void write_leaving_sequences() {
  const int fd = state.tty_fd;
  if (fd < 0) return;
  const int screen = state.screen;
  if (screen == static_cast<int>(ScreenState::program_protocol)) write_all(fd, "\x1b[<u");
  if (screen == static_cast<int>(ScreenState::program_other_keys)) write_all(fd, kResetOtherKeys);
  write_all(fd, "\x1b[0m\x1b[?25h");
  if (screen != static_cast<int>(ScreenState::user)) {
    if (state.cursor_shapes) write_all(fd, "\x1b[0 q");
    write_all(fd, "\x1b[?7h\x1b[?2004l\x1b[?1049l");
  }
  state.screen = static_cast<int>(ScreenState::user);
}

}  // namespace

}  // namespace qx::terminal
