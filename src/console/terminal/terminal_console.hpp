// The console on a real terminal. The cell model is the one the tests' in-memory console has
// too; this backend shows it on the terminal's alternate screen (the program screen) and reads
// the keyboard.
//
// Two surfaces. At start the terminal's normal screen (the user screen) is shown: text output
// is written through to it as text. goto_xy and text_mode_25 bring the program screen back
// with a full redraw; from then on only changed cells are written, at every flush. Flush runs
// before every key wait, and while text is written without a key wait (the messages of a long
// operation) at least every 50 ms of output; call flush() before a long silent operation.
// save_screen only records that a user screen exists; restore_screen shows the normal screen again.
// Keys are read raw without echo on both surfaces; around an external program the terminal has its
// original modes. Nothing is written to file descriptors 1 and 2: all output goes to the terminal
// device opened here.
//
// Where the terminal does not answer the keyboard protocol query (its device attributes answer
// comes alone), the program screen asks for xterm's modifyOtherKeys level 2 instead, so that
// modified keys (SHIFT+SPACE, CTRL+digit) still come with their modifiers; leaving the program
// screen resets it. Before the end and before a program starts, the answer to the queries is
// waited for (100 ms at most) if it is still due, so it never reaches the next program.
//
// shift_state: the modifiers held with the key that the last poll_key or wait_key returned
// (0 after a poll that returned none), together with the live state where the terminal
// reports it (the progressive keyboard protocol on the program screen, the Linux console's
// kernel shift state). So the main loop composes a key code from poll_key, then shift_state.
//
// The end (finish, or the destructor) leaves the program screen and writes the message
// area's last lines onto the normal screen, so a fatal error stays readable: the lines written
// since the cursor was last placed with goto_xy (the error text and the farewell), not rows of
// the screen, since the farewell scrolls the error text above the message area.
#pragma once

#include <termios.h>

#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "console/cell_console.hpp"
#include "console/terminal/key_decoder.hpp"
#include "console/terminal/screen_painter.hpp"
#include "text/host/iconv_converter.hpp"

namespace qx {

struct TerminalOptions {
  int esc_timeout_ms = 50;  // a lone ESC counts as the ESC key after this much silence
  bool query_keyboard_protocol = true;
};

class TerminalConsole final : public CellConsole {
 public:
  // Takes over the controlling terminal: raw mode, the signal handlers, the keyboard protocol
  // query. Null, with a message in `error`, when stdin or stdout is no terminal.
  // Text is converted with `converter` (the program's one, when it has one; otherwise the
  // console opens its own), which must outlive the console.
  static std::unique_ptr<TerminalConsole> open(const TerminalOptions& options, std::string* error,
                                               cp932::Converter* converter = nullptr);
  ~TerminalConsole() override;
  TerminalConsole(const TerminalConsole&) = delete;
  TerminalConsole& operator=(const TerminalConsole&) = delete;

  // Leaves the program screen, writes the message area's last lines onto the normal screen and
  // gives the terminal its original modes. Called again, it does nothing.
  void finish();

  void goto_xy(int column, int row) override;
  void put_string(std::string_view text) override;
  void put_char(char c) override;
  void set_cursor_shape(int shape) override;
  void text_mode_25() override;
  void save_screen(ScreenBuffer& buffer) override;
  void restore_screen(const ScreenBuffer& buffer) override;
  std::uint16_t wait_key() override;
  std::uint16_t poll_key(int wait_ms = 0) override;
  std::uint8_t shift_state() override;
  bool key_waiting() override;
  KeyEvent suspend_key() override { return suspend_key_; }
  void suspend() override;
  void external_program_starts() override;
  void external_program_ended() override;
  void flush() override;

  bool program_screen_shown() const { return program_screen_; }
  bool keyboard_protocol_supported() const { return protocol_supported_; }
  bool other_keys_asked() const { return other_keys_asked_; }
  bool user_screen_saved() const { return user_screen_saved_; }
  std::uint64_t bytes_written() const { return bytes_written_; }

 protected:
  void echo_glyph(const Cell& cell) override;
  void echo_control(char c) override;
  void echo_cursor_forward(int columns) override;
  void echo_clear_to_eol() override;
  void echo_scroll() override;

 private:
  TerminalConsole(int tty_fd, const termios& original, const termios& raw,
                  const TerminalOptions& options, bool linux_console, cp932::Converter* converter);

  // Output.
  void write_now(std::string_view bytes);
  void write_pending();
  void show_program_screen();
  void show_user_screen();
  bool take_wake();
  void check_size();
  void draw_too_small();
  std::string message_lines();
  std::string row_text(int row);
  void forget_lines();
  bool writing_through() const { return !program_screen_ && !finished_; }

  // Input.
  void query_terminal();
  void ask_other_keys();
  void take_query_answer();
  std::uint16_t read_key(int wait_ms);
  std::optional<terminal::InputEvent> next_event();
  void handle_event(const terminal::InputEvent& event);
  void read_available();
  void wait_for_input(int timeout_ms);
  std::uint8_t live_shift();
  [[noreturn]] void terminal_lost();

  int tty_fd_;
  termios original_;
  termios raw_;
  TerminalOptions options_;
  bool linux_console_;
  std::unique_ptr<cp932::IconvConverter> own_converter_;  // when none was given
  cp932::Converter& converter_;
  terminal::KeyDecoder decoder_;
  KeyEvent suspend_key_;
  terminal::ScreenPainter painter_;
  std::string out_;
  std::deque<terminal::InputEvent> peeked_;  // keys decoded by key_waiting, not yet read
  // The lines written on the program screen since goto_xy: where the cursor was placed (the row
  // moves up as the window scrolls), and the lines that scrolled out of the window since.
  int placed_row_ = 1;
  int placed_column_ = 1;
  std::deque<std::string> scrolled_lines_;
  std::uint64_t bytes_written_ = 0;
  std::int64_t unflushed_since_ms_ = -1;  // when output first waited for a flush
  bool program_screen_ = false;
  bool too_small_ = false;
  int columns_ = kScreenColumns;
  int rows_ = kScreenRows;
  bool protocol_supported_ = false;
  bool protocol_pushed_ = false;
  bool answer_due_ = false;          // the queries are sent, their end not yet read
  bool attributes_answered_ = false;  // the device attributes answer (the last one) came
  bool other_keys_asked_ = false;     // modifyOtherKeys asked for on this program screen
  bool user_screen_saved_ = false;
  bool finished_ = false;
  std::uint8_t protocol_held_ = 0;
  std::uint8_t last_key_shift_ = 0;
};

}  // namespace qx
