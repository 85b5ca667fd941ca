// The in-memory console: the 80x25 cell model of the text screen. Tests drive it directly with
// scripted keys; the terminal backend derives from it and draws the same cells on a terminal.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <string_view>

#include "console/console.hpp"

namespace qx {

enum class CellKind : std::uint8_t { single, wide_left, wide_right };

struct Cell {
  std::uint16_t code = ' ';  // a single byte, or lead << 8 | trail in both halves of a wide one
  std::uint16_t attribute = 0x0F;
  CellKind kind = CellKind::single;
  bool operator==(const Cell&) const = default;
};

using CellGrid = std::array<std::array<Cell, kScreenColumns>, kScreenRows>;

// One scripted keyboard event: a key (scan code << 8 | character), or a change of the held
// modifiers when `key` is 0.
struct KeyEvent {
  std::uint16_t key = 0;
  std::uint8_t shift = 0;
};

// Raised by wait_key when the script has no key left.
struct KeyScriptExhausted {};

class MemoryConsole : public Console {
 public:
  MemoryConsole();

  void set_window(int left, int top, int right, int bottom) override;
  void goto_xy(int column, int row) override;
  int where_x() const override { return x_ - left_ + 1; }
  int where_y() const override { return y_ - top_ + 1; }
  void put_string(std::string_view text) override;
  void put_char(char c) override;
  void clear_to_eol() override;
  void set_attribute(std::uint16_t attribute) override { attribute_ = attribute; }
  void set_cursor_shape(int shape) override { cursor_shape_ = shape; }
  bool function_key_line_shown() override { return key_line_shown_; }
  void hide_function_key_line() override { key_line_shown_ = false; }
  void show_function_key_line() override { key_line_shown_ = true; }
  void text_mode_25() override;
  void save_screen(ScreenBuffer& buffer) override;
  void restore_screen(const ScreenBuffer& buffer) override;
  std::uint16_t wait_key() override;
  std::uint16_t poll_key(int wait_ms = 0) override;
  std::uint8_t shift_state() override { return held_shift_; }

  // Keyboard script.
  void push_key(std::uint16_t key, std::uint8_t shift = 0) { script_.push_back({key, shift}); }
  void push_shift(std::uint8_t shift) { script_.push_back({0, shift}); }
  bool script_empty() const { return script_.empty(); }
  // Called by poll_key with its wait when no key is scripted (advance a clock, count waits,
  // or throw to end the run).
  std::function<void(int wait_ms)> on_idle_wait;

  // Inspection.
  const CellGrid& cells() const { return cells_; }
  const Cell& cell(int column, int row) const { return cells_[row - 1][column - 1]; }
  // The row's bytes as Shift-JIS (each wide character once), trailing blanks kept.
  std::string row_bytes(int row) const;
  int cursor_column() const { return x_; }  // absolute, 1-based
  int cursor_row() const { return y_; }
  int cursor_shape() const { return cursor_shape_; }
  std::uint16_t attribute() const { return attribute_; }

 protected:
  // What the output did, for a backend that writes it through to a terminal as text: a glyph
  // placed (the left half of a double-width one), "\r", "\n" or "\b" acted on, the cursor moved
  // forward by ESC[nC, a clear to the window's edge.
  virtual void echo_glyph(const Cell&) {}
  virtual void echo_control(char) {}
  virtual void echo_cursor_forward(int) {}
  virtual void echo_clear_to_eol() {}

 private:
  void put_byte(unsigned char c);
  bool collect_escape(unsigned char c);
  void put_glyph(std::uint16_t code, bool wide);
  void place_single(std::uint16_t code);
  void place_wide(std::uint16_t code);
  void detach_wide_half(int column, int row);
  void repair_row(int row);
  void newline();
  void scroll_window();
  void escape_sequence(char final, std::string_view params);
  void select_graphic_rendition(std::string_view params);

  CellGrid cells_{};
  int left_ = 1, top_ = 1, right_ = kScreenColumns, bottom_ = kScreenRows;
  int x_ = 1, y_ = 1;
  std::uint16_t attribute_ = 0x0F;
  int cursor_shape_ = 1;
  bool key_line_shown_ = false;
  int pending_lead_ = -1;  // a lead byte waiting for its trail byte
  std::string escape_;     // an escape sequence being collected
  bool in_escape_ = false;
  std::deque<KeyEvent> script_;
  std::uint8_t held_shift_ = 0;
};

}  // namespace qx
