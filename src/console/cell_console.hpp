// The cell model of the 80x25 text screen: every output operation of the console, acting on
// cells. The in-memory console of the tests adds a scripted keyboard; the terminal backend
// adds a real one and draws the same cells on a terminal.
#pragma once

#include <array>
#include <bitset>
#include <cstdint>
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

class CellConsole : public Console {
 public:
  CellConsole();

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

  // The rows whose cells changed since the last call (taking them clears the marks).
  std::bitset<kScreenRows> take_changed_rows() {
    const std::bitset<kScreenRows> rows = changed_rows_;
    changed_rows_.reset();
    return rows;
  }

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
  // The window's top row is about to scroll away.
  virtual void echo_scroll() {}

  // The current output window, absolute and 1-based.
  int window_left() const { return left_; }
  int window_top() const { return top_; }
  int window_right() const { return right_; }

 private:
  void put_byte(unsigned char c);
  bool collect_escape(unsigned char c);
  void put_glyph(std::uint16_t code, bool wide);
  void set_cell(Cell& cell, int row, const Cell& value);
  void place_single(std::uint16_t code);
  void place_wide(std::uint16_t code);
  void detach_wide_half(int column, int row);
  void repair_row(int row);
  void newline();
  void scroll_window();
  void escape_sequence(char final, std::string_view params);
  void select_graphic_rendition(std::string_view params);

  CellGrid cells_{};
  std::bitset<kScreenRows> changed_rows_;
  int left_ = 1, top_ = 1, right_ = kScreenColumns, bottom_ = kScreenRows;
  int x_ = 1, y_ = 1;
  std::uint16_t attribute_ = 0x0F;
  int cursor_shape_ = 1;
  bool key_line_shown_ = false;
  int pending_lead_ = -1;  // a lead byte waiting for its trail byte
  std::string escape_;     // an escape sequence being collected
  bool in_escape_ = false;
};

}  // namespace qx
