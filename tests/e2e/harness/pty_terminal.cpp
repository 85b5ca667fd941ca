/*
 * Forks a program onto the slave side of a pseudo-terminal and plays the terminal on the master
 * side. Output moves only when a wait calls pump(), which keeps the raw bytes, answers the
 * keyboard query if asked to, and feeds libvterm; the emulator's own answers go back through
 * master_. The screen readers then look at libvterm's cells and at props_, so they show the state
 * as of the last pump. The program's end is collected once, by reap(), whose result running(),
 * wait_exit() and the destructor share.
 */
#include "e2e/harness/pty_terminal.hpp"

#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vterm.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

#include "support/east_asian_ambiguous.hpp"
#include "text/utf8.hpp"

namespace qx::e2e {
namespace {

using Clock = std::chrono::steady_clock;

int colour_index(const VTermColor& c, bool foreground) {
  // The default flags are tested first because libvterm can set them on an indexed or a direct
  // colour alike.
  if (foreground ? VTERM_COLOR_IS_DEFAULT_FG(&c) : VTERM_COLOR_IS_DEFAULT_BG(&c)) return -1;
  if (VTERM_COLOR_IS_INDEXED(&c)) return c.indexed.idx;
  return -2;
}

void write_all(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t n = ::write(fd, bytes.data(), bytes.size());
    // A short or interrupted write goes on with the rest; on another error the remaining bytes are
    // dropped without a report.
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    if (n <= 0) return;
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
}

// The emulator's answers (device attributes) go back to the program, as a terminal's do.
void output_callback(const char* bytes, size_t len, void* user) {
  write_all(*static_cast<int*>(user), std::string_view(bytes, len));
}

// A template because Props is private to PtyTerminal: code out here cannot name it, but the
// constructor can instantiate this with it.
template <typename Props>
int settermprop(VTermProp prop, VTermValue* value, void* user) {
  auto* props = static_cast<Props*>(user);
  switch (prop) {
    case VTERM_PROP_CURSORVISIBLE:
      props->cursor_visible = value->boolean != 0;
      break;
    case VTERM_PROP_CURSORSHAPE:
      props->cursor_shape = value->number;
      break;
    case VTERM_PROP_ALTSCREEN:
      props->alternate_screen = value->boolean != 0;
      break;
    default:
      break;
  }
  return 1;
}

// An entry of `extra` displaces the inherited one of the same name, so "TMP=" gives an empty TMP,
// not the caller's. The caller's COLUMNS and LINES are dropped, as they describe another terminal
// than this one.
std::vector<std::string> merged_environment(const std::vector<std::string>& extra) {
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e) {
    std::string entry(*e);
    std::string name = entry.substr(0, entry.find('='));
    bool replaced = false;
    for (const std::string& x : extra) replaced = replaced || x.substr(0, x.find('=')) == name;
    if (!replaced && name != "TERM" && name != "COLUMNS" && name != "LINES") env.push_back(entry);
  }
  env.push_back("TERM=xterm-256color");
  for (const std::string& x : extra) env.push_back(x);
  return env;
}

}  // namespace

std::string bin_path(std::string_view program) {
  return std::string(QX_BIN_DIR) + "/" + std::string(program);
}

PtyTerminal::PtyTerminal(const std::vector<std::string>& argv, const Options& options)
    : columns_(options.columns),
      rows_(options.rows),
      keyboard_protocol_(options.keyboard_protocol),
      ambiguous_wide_(options.ambiguous_wide) {
  master_ = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (master_ < 0 || ::grantpt(master_) != 0 || ::unlockpt(master_) != 0) {
    throw std::runtime_error("no pseudo-terminal");
  }
  const std::string slave_name = ::ptsname(master_);
  winsize size{};
  // Set before the fork, so the program finds the right size at its first query.
  size.ws_col = static_cast<unsigned short>(columns_);
  size.ws_row = static_cast<unsigned short>(rows_);
  ::ioctl(master_, TIOCSWINSZ, &size);
  // Kept open for the object's life: the terminal stays up after the program has closed its side,
  // and modes() can still read it.
  slave_ = ::open(slave_name.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);

  std::vector<std::string> env = merged_environment(options.env);
  // The pointers are made before the fork and borrow from argv and env, which must outlive the
  // execve. It does not search PATH, so argv[0] has to be a path.
  std::vector<char*> argv_c, env_c;
  for (const std::string& a : argv) argv_c.push_back(const_cast<char*>(a.c_str()));
  argv_c.push_back(nullptr);
  for (const std::string& e : env) env_c.push_back(const_cast<char*>(e.c_str()));
  env_c.push_back(nullptr);

  pid_ = ::fork();
  if (pid_ < 0) throw std::runtime_error("fork failed");
  if (pid_ == 0) {
    ::setsid();
    int fd = ::open(slave_name.c_str(), O_RDWR);  // becomes the controlling terminal
    ::ioctl(fd, TIOCSCTTY, 0);
    ::dup2(fd, 0);
    ::dup2(fd, 1);
    ::dup2(fd, 2);
    if (fd > 2) ::close(fd);
    // The groups go before the user, since setuid gives up the right to change them. The chdir
    // below then runs with the reduced rights too. Exit codes 125, 126 and 127 tell a failed drop,
    // chdir and exec apart.
    if (options.unprivileged && ::geteuid() == 0 &&
        (::setgroups(0, nullptr) != 0 || ::setgid(kUnprivilegedGid) != 0 ||
         ::setuid(kUnprivilegedUid) != 0)) {
      ::_exit(125);
    }
    if (!options.cwd.empty() && ::chdir(options.cwd.c_str()) != 0) ::_exit(126);
    ::execve(argv_c[0], argv_c.data(), env_c.data());
    ::_exit(127);
  }

  vterm_ = vterm_new(rows_, columns_);
  vterm_set_utf8(vterm_, 1);
  vterm_output_set_callback(vterm_, output_callback, &master_);
  screen_ = vterm_obtain_screen(vterm_);
  // libvterm keeps the pointer, hence static; settermprop must stay in the fourth place. The reset
  // comes after the callbacks are set, so the modes it establishes reach props_.
  static const VTermScreenCallbacks callbacks = {nullptr, nullptr, nullptr, settermprop<Props>,
                                                 nullptr, nullptr, nullptr, nullptr};
  vterm_screen_set_callbacks(screen_, &callbacks, &props_);
  vterm_screen_enable_altscreen(screen_, 1);
  vterm_screen_reset(screen_, 1);
}

PtyTerminal::~PtyTerminal() {
  if (pid_ > 0 && !reaped_) {
    ::kill(pid_, SIGKILL);
    // Waiting after the kill leaves no zombie behind.
    reap(true);
  }
  if (vterm_) vterm_free(vterm_);
  if (slave_ >= 0) ::close(slave_);
  if (master_ >= 0) ::close(master_);
}

void PtyTerminal::send(std::string_view bytes) { write_all(master_, bytes); }

// Does at most one read of up to 4096 bytes, and returns with nothing changed if none arrive in
// time.
void PtyTerminal::pump(int timeout_ms) {
  pollfd p{master_, POLLIN, 0};
  if (::poll(&p, 1, timeout_ms) <= 0 || !(p.revents & POLLIN)) return;
  char buffer[4096];
  ssize_t n = ::read(master_, buffer, sizeof buffer);
  if (n <= 0) return;
  bytes_received_ += static_cast<std::uint64_t>(n);
  output_.append(buffer, static_cast<std::size_t>(n));
  if (keyboard_protocol_) {  // libvterm does not know the query: answer "flags 0" first
    std::size_t at;
    // The search runs over output_, not this read's buffer, so a query split between two reads is
    // found; each one is answered once, as the scan resumes after its four bytes.
    while ((at = output_.find("\x1b[?u", protocol_scan_)) != std::string::npos) {
      write_all(master_, "\x1b[?0u");
      protocol_scan_ = at + 4;
    }
  }
  const std::string drawn = as_drawn(std::string_view(buffer, static_cast<std::size_t>(n)));
  vterm_input_write(vterm_, drawn.data(), drawn.size());
  vterm_screen_flush_damage(screen_);
}

// The program's output as the emulator is to draw it: with ambiguous_wide, every character of
// ambiguous width becomes the wide stand-in (a character split between two reads is held back
// until it is whole).
std::string PtyTerminal::as_drawn(std::string_view bytes) {
  if (!ambiguous_wide_) return std::string(bytes);
  std::string text = utf8_tail_ + std::string(bytes);
  // If a read ends in C2, the first byte of "±" (C2 B1), that byte waits in utf8_tail_ and is
  // joined to the B1 that opens the next read.
  const std::size_t tail = utf8::incomplete_tail(text);
  utf8_tail_ = text.substr(text.size() - tail);
  text.resize(text.size() - tail);
  std::string out;
  for (std::size_t i = 0; i < text.size();) {
    // At least 1, so the loop advances even over a byte that starts no character; such bytes pass
    // through unchanged.
    const std::size_t n = std::max<std::size_t>(utf8::sequence_length(text[i]), 1);
    const std::string_view c = std::string_view(text).substr(i, n);
    const long cp = n > 1 ? utf8::decode(c) : -1;
    if (cp >= 0 && test::east_asian_ambiguous(static_cast<std::uint32_t>(cp))) {
      out += kWideStandIn;
    } else {
      out += c;
    }
    i += c.size();
  }
  return out;
}

// The condition is tested before the clock, so it is checked at least once even with a zero
// timeout.
bool PtyTerminal::wait_until(const std::function<bool()>& done, std::chrono::milliseconds timeout) {
  const auto deadline = Clock::now() + timeout;
  while (!done()) {
    if (Clock::now() >= deadline) return false;
    pump(10);
  }
  return true;
}

// Rows are joined by "\n" and lose their trailing blanks, so text that wraps onto the next row is
// not found.
bool PtyTerminal::wait_for_text(std::string_view utf8, std::chrono::milliseconds timeout) {
  return wait_until([&] { return screen_text().find(utf8) != std::string::npos; }, timeout);
}

ScreenCell PtyTerminal::cell(int column, int row) const {
  VTermScreenCell c{};
  vterm_screen_get_cell(screen_, VTermPos{row - 1, column - 1}, &c);
  ScreenCell out;
  // libvterm marks the right half of a wide character with -1, which leaves the text empty; a
  // never-written cell holds 0 and reads as a blank.
  if (c.chars[0] != static_cast<std::uint32_t>(-1)) {
    if (c.chars[0] == 0) out.text = " ";
    for (int i = 0; i < VTERM_MAX_CHARS_PER_CELL && c.chars[i] != 0; ++i) {
      utf8::append(out.text, c.chars[i]);
    }
  }
  out.width = c.width;
  out.fg = colour_index(c.fg, true);
  out.bg = colour_index(c.bg, false);
  out.bold = c.attrs.bold;
  out.underline = c.attrs.underline != 0;
  out.blink = c.attrs.blink;
  out.reverse = c.attrs.reverse;
  return out;
}

std::string PtyTerminal::row(int row) const {
  std::string text;
  for (int column = 1; column <= columns_; ++column) text += cell(column, row).text;
  // On a blank row find_last_not_of gives npos, and npos + 1 is 0, so the whole text is erased.
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

std::string PtyTerminal::screen_text() const {
  std::string text;
  for (int r = 1; r <= rows_; ++r) text += row(r) + "\n";
  return text;
}

int PtyTerminal::cursor_column() const {
  VTermPos pos;
  vterm_state_get_cursorpos(vterm_obtain_state(vterm_), &pos);
  return pos.col + 1;
}

int PtyTerminal::cursor_row() const {
  VTermPos pos;
  vterm_state_get_cursorpos(vterm_obtain_state(vterm_), &pos);
  return pos.row + 1;
}

// The emulator and the pty must agree on the size, and row() and screen_text() take their loop
// bounds from the members.
void PtyTerminal::resize(int columns, int rows) {
  columns_ = columns;
  rows_ = rows;
  vterm_set_size(vterm_, rows, columns);
  winsize size{};
  size.ws_col = static_cast<unsigned short>(columns);
  size.ws_row = static_cast<unsigned short>(rows);
  ::ioctl(master_, TIOCSWINSZ, &size);  // the kernel sends SIGWINCH
}

void PtyTerminal::signal(int sig) { ::kill(pid_, sig); }

pid_t PtyTerminal::foreground_group() const { return ::tcgetpgrp(master_); }

// Once collected, the pid may belong to another process, so reaped_ keeps the destructor from
// killing it. An exit(3) is stored as {true, 3, 0}, a SIGKILL as {false, -1, 9}.
void PtyTerminal::reap(bool wait) {
  if (reaped_ || pid_ <= 0) return;
  int status = 0;
  pid_t r = ::waitpid(pid_, &status, wait ? 0 : WNOHANG);
  if (r != pid_) return;
  reaped_ = true;
  if (WIFEXITED(status)) {
    status_ = {true, WEXITSTATUS(status), 0};
  } else if (WIFSIGNALED(status)) {
    status_ = {false, -1, WTERMSIG(status)};
  }
}

bool PtyTerminal::running() {
  reap(false);
  return !reaped_;
}

ExitStatus PtyTerminal::wait_exit(std::chrono::milliseconds timeout) {
  // Pumping while it waits keeps a program with much output from blocking on a full pty. If the
  // deadline passes, status_ is still {false, -1, 0} and the program runs on.
  wait_until([&] { return !running(); }, timeout);
  // What the program wrote before it ended is still in the pty.
  pollfd p{master_, POLLIN, 0};
  while (::poll(&p, 1, 0) > 0 && (p.revents & POLLIN)) {
    const std::uint64_t before = bytes_received_;
    pump(0);
    // A poll that reports data without a read delivering it would otherwise loop for ever.
    if (bytes_received_ == before) break;
  }
  return status_;
}

termios PtyTerminal::modes() const {
  termios t{};
  ::tcgetattr(slave_, &t);
  return t;
}

}  // namespace qx::e2e
