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

constexpr std::array<int, 10> kEndSignals = {SIGTERM, SIGHUP,  SIGINT, SIGQUIT, SIGSEGV,
                                             SIGBUS,  SIGABRT, SIGFPE, SIGILL,  SIGTRAP};

// The one process-wide state (see the header): nothing else of the program is global.
struct SignalState {
  int tty_fd = -1;
  termios original{};
  int wake_read = -1;
  int wake_write = -1;
  volatile sig_atomic_t screen = 0;
  volatile sig_atomic_t cursor_shapes = 0;
  volatile sig_atomic_t resized = 0;
  bool installed = false;
  bool exit_hook = false;
  std::array<struct sigaction, kEndSignals.size()> previous{};
  struct sigaction previous_winch {};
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

void on_end_signal(int sig) {
  const int saved_errno = errno;
  restore_terminal_now();
  // SA_RESETHAND gave the signal its default action back: raised again, it ends the program
  // as soon as this handler returns (a crash signal: when the faulting instruction reruns).
  raise(sig);
  errno = saved_errno;
}

void on_winch(int) {
  const int saved_errno = errno;
  state.resized = 1;
  if (state.wake_write >= 0) {
    [[maybe_unused]] ssize_t n = ::write(state.wake_write, "w", 1);
  }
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

}  // namespace

bool install_terminal_signals(int tty_fd, const termios& original, bool cursor_shapes,
                              std::string* error) {
  if (state.installed) {
    if (error) *error = "the terminal is in use by another console";
    return false;
  }
  if (!make_pipe(error)) return false;
  state.tty_fd = tty_fd;
  state.original = original;
  state.screen = static_cast<int>(ScreenState::user);
  state.cursor_shapes = cursor_shapes ? 1 : 0;
  state.resized = 0;
  state.installed = true;

  struct sigaction action {};
  sigemptyset(&action.sa_mask);
  action.sa_handler = on_end_signal;
  action.sa_flags = SA_RESETHAND;
  for (std::size_t i = 0; i < kEndSignals.size(); ++i) {
    sigaction(kEndSignals[i], &action, &state.previous[i]);
  }
  struct sigaction winch {};
  sigemptyset(&winch.sa_mask);
  winch.sa_handler = on_winch;
  winch.sa_flags = SA_RESTART;
  sigaction(SIGWINCH, &winch, &state.previous_winch);
  if (!state.exit_hook) {
    std::atexit(restore_at_exit);
    state.exit_hook = true;
  }
  return true;
}

void remove_terminal_signals() {
  if (!state.installed) return;
  for (std::size_t i = 0; i < kEndSignals.size(); ++i) {
    sigaction(kEndSignals[i], &state.previous[i], nullptr);
  }
  sigaction(SIGWINCH, &state.previous_winch, nullptr);
  ::close(state.wake_read);
  ::close(state.wake_write);
  state.wake_read = state.wake_write = -1;
  state.tty_fd = -1;
  state.installed = false;
}

void set_screen_state(ScreenState screen) { state.screen = static_cast<int>(screen); }

int resize_wake_fd() { return state.wake_read; }

bool take_resize() {
  char buffer[64];
  while (state.wake_read >= 0 && ::read(state.wake_read, buffer, sizeof buffer) > 0) {
  }
  const bool resized = state.resized != 0;
  state.resized = 0;
  return resized;
}

void restore_terminal_now() {
  const int fd = state.tty_fd;
  if (fd < 0) return;
  const int screen = state.screen;
  if (screen == static_cast<int>(ScreenState::program_protocol)) write_all(fd, "\x1b[<u");
  write_all(fd, "\x1b[0m\x1b[?25h");
  if (screen != static_cast<int>(ScreenState::user)) {
    if (state.cursor_shapes) write_all(fd, "\x1b[0 q");
    write_all(fd, "\x1b[?7h\x1b[?1049l");
  }
  state.screen = static_cast<int>(ScreenState::user);
  tcsetattr(fd, TCSANOW, &state.original);
}

}  // namespace qx::terminal
