#include "console/terminal/terminal_console.hpp"

#include <fcntl.h>
#include <linux/tiocl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <vector>

#include "console/terminal/terminal_signals.hpp"

namespace qx {
namespace {

constexpr std::size_t kLogLines = 25;  // the end writes at most these last lines

using terminal::InputEvent;
using terminal::ScreenState;

constexpr int kShiftPollMs = 30;          // the Linux console's shift state is polled this often
constexpr std::size_t kOutLimit = 16384;  // written-through text is written out at this size
constexpr int kFlushAfterMs = 50;         // output waits at most this long for a key wait

// The program screen on the alternate screen, without autowrap (the last cell never scrolls),
// with bracketed paste.
constexpr std::string_view kEnterProgramScreen = "\x1b[?1049h\x1b[?7l\x1b[?2004h";
constexpr std::string_view kLeaveProgramScreen = "\x1b[0m\x1b[?25h\x1b[?7h\x1b[?2004l\x1b[?1049l";
constexpr std::string_view kResetCursorShape = "\x1b[0 q";
// Progressive keyboard protocol: disambiguate, event types, alternate keys, all keys.
constexpr std::string_view kPushProtocol = "\x1b[>15u";
constexpr std::string_view kPopProtocol = "\x1b[<u";
constexpr std::string_view kQueries = "\x1b[?u\x1b[c";
// The end, or a program started, waits this long at most for the answer to the queries, so
// that it never reaches the next program (the shell would run it as typed).
constexpr int kAnswerWaitMs = 100;

std::int64_t now_ms() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

termios raw_modes(termios t) {
  t.c_iflag &= ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL |
                                      IXON | IXOFF);
  t.c_oflag &= ~static_cast<tcflag_t>(OPOST);
  t.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
  t.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB);
  t.c_cflag |= CS8;
  t.c_cc[VMIN] = 1;
  t.c_cc[VTIME] = 0;
  return t;
}

int open_terminal() {
  int fd = ::open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (fd >= 0) return fd;
  const char* name = ::ttyname(STDIN_FILENO);
  return name ? ::open(name, O_RDWR | O_NOCTTY | O_CLOEXEC) : -1;
}

// The Linux console's shift state (TIOCLINUX subcode 6), as shift_state bits; -1 elsewhere.
int kernel_shift_state(int fd) {
  char arg = TIOCL_GETSHIFTSTATE;
  if (::ioctl(fd, TIOCLINUX, &arg) != 0) return -1;
  const auto bits = static_cast<unsigned char>(arg);
  int shift = 0;
  if (bits & (1 << 0 | 1 << 4 | 1 << 5)) shift |= kShiftBit;  // shift, left, right
  if (bits & (1 << 2 | 1 << 6 | 1 << 7)) shift |= kCtrlBit;   // ctrl, left, right
  if (bits & (1 << 1 | 1 << 3)) shift |= kGrphBit;            // AltGr, Alt
  return shift;
}

int min_wait(int a, int b) { return a < 0 ? b : b < 0 ? a : std::min(a, b); }

// The key the suspend character of the terminal's original modes gives (key 0 without one: the
// character disabled, or signals off, where the terminal never stops the job by a key).
KeyEvent suspend_key_of(const termios& original, int esc_timeout_ms, cp932::Converter& converter) {
  const cc_t c = original.c_cc[VSUSP];
  if ((original.c_lflag & ISIG) == 0 || c == _POSIX_VDISABLE) return {};
  terminal::KeyDecoder decoder(esc_timeout_ms, converter);
  decoder.feed(std::string(1, static_cast<char>(c)), 0);
  const std::optional<terminal::InputEvent> event = decoder.next(esc_timeout_ms + 1);
  if (!event || event->kind != terminal::InputEvent::Kind::key) return {};
  return {event->key, event->shift};
}

}  // namespace

std::unique_ptr<TerminalConsole> TerminalConsole::open(const TerminalOptions& options,
                                                       std::string* error,
                                                       cp932::Converter* converter) {
  auto fail = [&](const char* text) {
    if (error) *error = text;
    return nullptr;
  };
  if (!::isatty(STDIN_FILENO) || !::isatty(STDOUT_FILENO)) {
    return fail("端末の上で起動してください (標準入力と標準出力が端末ではありません)");
  }
  const int fd = open_terminal();
  if (fd < 0) return fail("端末を開けません");
  termios original{};
  if (::tcgetattr(fd, &original) != 0) {
    ::close(fd);
    return fail("端末の設定を読めません");
  }
  const bool linux_console = kernel_shift_state(fd) >= 0;
  const termios raw = raw_modes(original);
  std::string signal_error;
  if (!terminal::install_terminal_signals(fd, original, raw, !linux_console, &signal_error)) {
    ::close(fd);
    if (error) *error = signal_error;
    return nullptr;
  }
  ::tcsetattr(fd, TCSANOW, &raw);
  terminal::set_raw_modes_active(true);
  std::unique_ptr<TerminalConsole> console(
      new TerminalConsole(fd, original, raw, options, linux_console, converter));
  if (options.query_keyboard_protocol) console->query_terminal();
  return console;
}

TerminalConsole::TerminalConsole(int tty_fd, const termios& original, const termios& raw,
                                 const TerminalOptions& options, bool linux_console,
                                 cp932::Converter* converter)
    : tty_fd_(tty_fd),
      original_(original),
      raw_(raw),
      options_(options),
      linux_console_(linux_console),
      own_converter_(converter ? nullptr : std::make_unique<cp932::IconvConverter>()),
      converter_(converter ? *converter : *own_converter_),
      decoder_(options.esc_timeout_ms, converter_),
      suspend_key_(suspend_key_of(original, options.esc_timeout_ms, converter_)),
      painter_(!linux_console, converter_) {}

TerminalConsole::~TerminalConsole() { finish(); }

void TerminalConsole::finish() {
  if (finished_) return;
  take_query_answer();
  if (program_screen_) {
    std::string lines = message_lines();
    show_user_screen();
    write_now(lines);
  }
  finished_ = true;
  out_ += "\x1b[0m\x1b[?25h";
  write_pending();
  terminal::set_raw_modes_active(false);
  terminal::remove_terminal_signals();
  ::tcsetattr(tty_fd_, TCSADRAIN, &original_);
  ::close(tty_fd_);
}

// ---- Output --------------------------------------------------------------------------------

// Written whole, never with a signal handler's sequences in its middle; dropped while the
// program is stopped in the background (the redraw after SIGCONT brings everything back).
void TerminalConsole::write_now(std::string_view bytes) {
  terminal::HoldSignals hold;
  if (terminal::terminal_released()) return;
  while (!bytes.empty()) {
    ssize_t n = ::write(tty_fd_, bytes.data(), bytes.size());
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    if (n <= 0) return;  // the terminal is gone; the next read ends the program
    bytes_written_ += static_cast<std::uint64_t>(n);
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
}

void TerminalConsole::write_pending() {
  write_now(out_);
  out_.clear();
}

void TerminalConsole::flush() {
  unflushed_since_ms_ = -1;
  if (finished_) return;
  take_wake();
  if (program_screen_ && !too_small_) {
    terminal::CursorState cursor{cursor_column(), cursor_row(), cursor_shape() != 0,
                                 cursor_shape()};
    painter_.paint(cells(), take_changed_rows(), cursor, out_);
  }
  write_pending();
}

void TerminalConsole::show_program_screen() {
  if (program_screen_ || finished_) return;
  write_pending();
  write_now(kEnterProgramScreen);
  protocol_pushed_ = protocol_supported_;
  if (protocol_pushed_) write_now(kPushProtocol);
  terminal::set_screen_state(protocol_pushed_ ? ScreenState::program_protocol
                                              : ScreenState::program);
  program_screen_ = true;
  ask_other_keys();
  painter_.invalidate();
  check_size();
}

void TerminalConsole::show_user_screen() {
  if (!program_screen_) return;
  terminal::set_screen_state(ScreenState::user);
  std::string bytes;
  if (protocol_pushed_) bytes += kPopProtocol;
  if (other_keys_asked_) bytes += terminal::kResetOtherKeys;
  if (!linux_console_) bytes += kResetCursorShape;
  bytes += kLeaveProgramScreen;
  write_now(bytes);
  program_screen_ = false;
  protocol_pushed_ = false;
  other_keys_asked_ = false;
  protocol_held_ = 0;
  decoder_.forget_held_modifiers();
  decoder_.forget_paste();
  out_.clear();
  painter_.invalidate();
}

// After a change of size, or after the program was stopped and continued (the terminal was
// someone else's meanwhile), the whole screen is drawn again at the next flush.
bool TerminalConsole::take_wake() {
  const bool continued = terminal::take_continued();
  const bool resized = terminal::take_resize();
  if (continued) painter_.invalidate();
  if (continued || resized) check_size();
  return continued || resized;
}

// A terminal smaller than the screen shows a message of its own until it is large enough.
void TerminalConsole::check_size() {
  winsize size{};
  if (::ioctl(tty_fd_, TIOCGWINSZ, &size) == 0 && size.ws_col > 0 && size.ws_row > 0) {
    columns_ = size.ws_col;
    rows_ = size.ws_row;
  }
  const bool small = columns_ < kScreenColumns || rows_ < kScreenRows;
  if (!program_screen_) {
    too_small_ = small;
    return;
  }
  painter_.invalidate();
  too_small_ = small;
  if (too_small_) draw_too_small();
}

void TerminalConsole::draw_too_small() {
  out_ += terminal::sgr_sequence(0x0F);  // on the screen's black, as every cell qx draws
  out_ += "\x1b[2J\x1b[?25l\x1b[1;1H端末が小さすぎます (";
  out_ += std::to_string(columns_) + "x" + std::to_string(rows_) + ")";
  out_ += "\x1b[2;1H80x25 以上に広げてください";
}

// The lines written since the cursor was last placed (the error text and the farewell at the
// end), without blank lines before and after, as UTF-8: those that scrolled out of the window,
// kept as they left, then the window's rows from the placed one to the cursor's. Nothing is
// kept while drawing, so drawing on the program screen costs nothing for them.
std::string TerminalConsole::message_lines() {
  std::vector<std::string> lines(scrolled_lines_.begin(), scrolled_lines_.end());
  for (int row = std::max(window_top(), placed_row_); row <= cursor_row(); ++row) {
    lines.push_back(row_text(row));
  }
  std::size_t first = 0, last = lines.size();
  while (first < last && lines[first].empty()) ++first;
  while (last > first && lines[last - 1].empty()) --last;
  std::string out;
  for (std::size_t i = first; i < last; ++i) out += lines[i] + "\r\n";
  return out;
}

// A row of the window as UTF-8 without trailing blanks: the placed row from the placed column.
std::string TerminalConsole::row_text(int row) {
  std::string line;
  for (int column = row == placed_row_ ? placed_column_ : window_left(); column <= window_right();
       ++column) {
    const Cell& c = cell(column, row);
    if (c.kind != CellKind::wide_right) line += painter_.glyphs().glyph(c).text;
  }
  line.erase(line.find_last_not_of(' ') + 1);
  return line;
}

void TerminalConsole::echo_scroll() {
  if (writing_through()) return;
  if (placed_row_ <= window_top()) {  // a row written since the cursor was placed leaves
    scrolled_lines_.push_back(row_text(window_top()));
    if (scrolled_lines_.size() > kLogLines) scrolled_lines_.pop_front();
  }
  --placed_row_;
}

void TerminalConsole::forget_lines() {
  scrolled_lines_.clear();
  placed_row_ = cursor_row();
  placed_column_ = cursor_column();
}

void TerminalConsole::goto_xy(int column, int row) {
  show_program_screen();
  CellConsole::goto_xy(column, row);
  forget_lines();
}

void TerminalConsole::put_string(std::string_view text) {
  const std::int64_t now = now_ms();
  if (unflushed_since_ms_ < 0) unflushed_since_ms_ = now;
  CellConsole::put_string(text);
  if (now - unflushed_since_ms_ >= kFlushAfterMs) flush();
}

void TerminalConsole::put_char(char c) { put_string(std::string_view(&c, 1)); }

void TerminalConsole::text_mode_25() {
  show_program_screen();
  CellConsole::text_mode_25();
  forget_lines();
}

void TerminalConsole::set_cursor_shape(int shape) {
  CellConsole::set_cursor_shape(shape);
  if (writing_through()) out_ += shape == 0 ? "\x1b[?25l" : "\x1b[?25h";
}

void TerminalConsole::save_screen(ScreenBuffer&) { user_screen_saved_ = true; }

void TerminalConsole::restore_screen(const ScreenBuffer&) { show_user_screen(); }

void TerminalConsole::echo_glyph(const Cell& cell) {
  if (!writing_through()) return;
  painter_.select_user_screen_attribute(cell.attribute, out_);
  out_ += painter_.glyphs().glyph(cell).text;
  if (out_.size() >= kOutLimit) write_pending();
}

void TerminalConsole::echo_control(char c) {
  if (writing_through()) out_ += c;
}

void TerminalConsole::echo_cursor_forward(int columns) {
  if (writing_through()) {
    out_ += "\x1b[" + std::to_string(columns) + "C";
  }
}

void TerminalConsole::echo_clear_to_eol() {
  if (!writing_through()) return;
  painter_.select_user_screen_attribute(0x07, out_);
  out_ += "\x1b[K";
}

void TerminalConsole::external_program_starts() {
  take_query_answer();
  show_user_screen();
  out_ += "\x1b[0m\x1b[?25h";
  write_pending();
  painter_.invalidate();
  terminal::set_raw_modes_active(false);
  ::tcsetattr(tty_fd_, TCSADRAIN, &original_);
}

// As the terminal would on its suspend character: SIGTSTP to the whole job (a launcher
// waiting for qx stops with it, so the shell sees the job stopped), the terminal given back
// before that; SIGCONT takes it again.
void TerminalConsole::suspend() {
  flush();
  terminal::stop_job();
}

void TerminalConsole::external_program_ended() {
  ::tcsetattr(tty_fd_, TCSANOW, &raw_);
  terminal::set_raw_modes_active(true);
  painter_.invalidate();
  take_wake();
}

// ---- Input ---------------------------------------------------------------------------------

// The answers are not waited for: the first screen is drawn at once, and an answer is taken
// whenever it comes, among the keys (which keep their order).
void TerminalConsole::query_terminal() {
  write_now(kQueries);
  answer_due_ = true;
}

// Where the keyboard protocol is known not to be spoken (the device attributes answer came
// without its answer before it), modified keys are asked for in xterm's form on the program
// screen. The Linux console reports its shift state itself.
void TerminalConsole::ask_other_keys() {
  if (!program_screen_ || protocol_supported_ || !attributes_answered_ || other_keys_asked_ ||
      linux_console_) {
    return;
  }
  write_now(terminal::kAskOtherKeys);
  other_keys_asked_ = true;
  terminal::set_screen_state(ScreenState::program_other_keys);
}

// Before the terminal goes to another program (or back to the shell at the end): the answer to
// the queries, if it has not come yet, is waited for a short while and taken. Keys read on the
// way are kept for later.
void TerminalConsole::take_query_answer() {
  const std::int64_t end = now_ms() + kAnswerWaitMs;
  while (answer_due_) {
    read_available();
    while (auto event = decoder_.next(now_ms())) {
      if (event->kind == InputEvent::Kind::key) {
        peeked_.push_back(*event);
      } else {
        handle_event(*event);
      }
    }
    const std::int64_t left = end - now_ms();
    if (!answer_due_ || left <= 0) break;
    pollfd p{tty_fd_, POLLIN, 0};
    (void)::poll(&p, 1, static_cast<int>(left));
  }
  answer_due_ = false;
}

void TerminalConsole::handle_event(const InputEvent& event) {
  switch (event.kind) {
    case InputEvent::Kind::protocol_reply:
      protocol_supported_ = true;
      if (program_screen_ && !protocol_pushed_) {  // an answer that came late
        write_now(kPushProtocol);
        protocol_pushed_ = true;
        terminal::set_screen_state(ScreenState::program_protocol);
      }
      break;
    case InputEvent::Kind::attributes_reply:  // the end of the answers
      attributes_answered_ = true;
      answer_due_ = false;
      ask_other_keys();
      break;
    case InputEvent::Kind::modifiers:
      if (protocol_pushed_) protocol_held_ = event.shift;
      break;
    case InputEvent::Kind::key:
      break;
  }
}

bool TerminalConsole::key_waiting() {
  if (!peeked_.empty()) return true;
  read_available();
  while (auto event = decoder_.next(now_ms())) {
    if (event->kind == InputEvent::Kind::key) {
      peeked_.push_back(*event);
      return true;
    }
    handle_event(*event);
  }
  return false;
}

std::optional<InputEvent> TerminalConsole::next_event() {
  if (!peeked_.empty()) {
    InputEvent event = peeked_.front();
    peeked_.pop_front();
    return event;
  }
  while (auto event = decoder_.next(now_ms())) {
    if (event->kind == InputEvent::Kind::key) return event;
    handle_event(*event);
  }
  return std::nullopt;
}

std::uint16_t TerminalConsole::wait_key() { return read_key(-1); }

std::uint16_t TerminalConsole::poll_key(int wait_ms) { return read_key(std::max(wait_ms, 0)); }

// wait_ms < 0: until a key. Otherwise at most wait_ms, and a modifier pressed or released
// alone ends the wait too (one pass without a key, so the key help rows follow it).
std::uint16_t TerminalConsole::read_key(int wait_ms) {
  flush();
  const std::int64_t start = now_ms();
  const std::uint8_t held_before = live_shift();
  // Input is read here only for a look without waiting; a wait reads what ends it.
  if (wait_ms == 0) read_available();
  while (true) {
    if (auto event = next_event()) {
      last_key_shift_ = event->shift;
      return event->key;
    }
    last_key_shift_ = 0;
    if (wait_ms >= 0 && live_shift() != held_before) return 0;
    const std::int64_t now = now_ms();
    int wait = -1;
    if (wait_ms >= 0) {
      const std::int64_t left = start + wait_ms - now;
      if (left <= 0) return 0;
      wait = static_cast<int>(left);
    }
    if (auto deadline = decoder_.deadline()) {
      wait = min_wait(wait, static_cast<int>(std::max<std::int64_t>(*deadline - now, 0) + 1));
    }
    if (linux_console_) wait = min_wait(wait, kShiftPollMs);
    wait_for_input(wait);
  }
}

void TerminalConsole::read_available() {
  for (int i = 0; i < 4; ++i) {
    pollfd p{tty_fd_, POLLIN, 0};
    if (::poll(&p, 1, 0) <= 0 || !(p.revents & (POLLIN | POLLHUP | POLLERR))) return;
    char buffer[1024];
    ssize_t n = ::read(tty_fd_, buffer, sizeof buffer);
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) return;
    if (n <= 0) terminal_lost();
    decoder_.feed(std::string_view(buffer, static_cast<std::size_t>(n)), now_ms());
  }
}

void TerminalConsole::wait_for_input(int timeout_ms) {
  pollfd fds[2] = {{tty_fd_, POLLIN, 0}, {terminal::wake_fd(), POLLIN, 0}};
  const int ready = ::poll(fds, 2, timeout_ms);
  if (ready <= 0) return;
  if (fds[1].revents & POLLIN) {
    terminal::drain_wake();
    if (take_wake()) flush();
  }
  if (fds[0].revents & (POLLIN | POLLHUP | POLLERR)) read_available();
}

std::uint8_t TerminalConsole::live_shift() {
  std::uint8_t shift = protocol_pushed_ ? protocol_held_ : 0;
  if (linux_console_) {
    const int kernel = kernel_shift_state(tty_fd_);
    if (kernel > 0) shift |= static_cast<std::uint8_t>(kernel);
  }
  return shift;
}

std::uint8_t TerminalConsole::shift_state() {
  return static_cast<std::uint8_t>(live_shift() | last_key_shift_);
}

// The terminal hung up: nothing can be shown or read any more.
void TerminalConsole::terminal_lost() {
  terminal::restore_terminal_now();
  ::raise(SIGHUP);
  std::_Exit(128 + SIGHUP);
}

}  // namespace qx
