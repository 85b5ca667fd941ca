// The console and keyboard services of the PC-9801 text screen (80x25 cells), as the program
// uses them. Coordinates are 1-based (column, row) and relative to the current output window.
// All text is Shift-JIS. Implementations: MemoryConsole (cells and a key script, for tests) and the
// terminal backend (console/terminal/), which draws the same cell model on a real terminal.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

namespace qx {

inline constexpr int kScreenColumns = 80;
inline constexpr int kScreenRows = 25;
inline constexpr std::size_t kScreenSaveBytes = 8000;  // 4000 bytes of codes, 4000 of attributes

// Attribute bits on top of the colour number 0-15.
inline constexpr std::uint16_t kAttrBlink = 0x100;
inline constexpr std::uint16_t kAttrReverse = 0x200;
inline constexpr std::uint16_t kAttrUnderline = 0x400;
inline constexpr std::uint16_t kAttrVerticalLine = 0x800;

// shift_state bits.
inline constexpr std::uint8_t kShiftBit = 0x01;
inline constexpr std::uint8_t kGrphBit = 0x08;
inline constexpr std::uint8_t kCtrlBit = 0x10;

using ScreenBuffer = std::array<std::uint8_t, kScreenSaveBytes>;

// A key as the keyboard gives it (scan code << 8 | character) and the shift state with it.
struct KeyEvent {
  std::uint16_t key = 0;
  std::uint8_t shift = 0;
};

class Console {
 public:
  virtual ~Console() = default;

  // Output window; output is clipped to it and scrolls inside it.
  virtual void set_window(int left, int top, int right, int bottom) = 0;
  virtual void goto_xy(int column, int row) = 0;
  virtual int where_x() const = 0;
  virtual int where_y() const = 0;

  // Text at the cursor in the current attribute; "\r" to the window's first column, "\n" one
  // row down (scrolling at the last row). A lead byte and its trail byte are one double-width
  // character; one that would cross the window's right edge goes to the next line.
  virtual void put_string(std::string_view text) = 0;
  virtual void put_char(char c) = 0;
  // printf-style (%i %u %lu %s %c with widths); the output is bounded (cut at 1023 bytes).
  void print_formatted(const char* format, ...) __attribute__((format(printf, 2, 3)));

  virtual void clear_to_eol() = 0;
  virtual void set_attribute(std::uint16_t attribute) = 0;
  // 0 hidden, 1 block, 2 underline.
  virtual void set_cursor_shape(int shape) = 0;

  virtual bool function_key_line_shown() = 0;
  virtual void hide_function_key_line() = 0;
  virtual void show_function_key_line() = 0;
  // 25-row mode and a cleared screen.
  virtual void text_mode_25() = 0;

  virtual void save_screen(ScreenBuffer& buffer) = 0;
  virtual void restore_screen(const ScreenBuffer& buffer) = 0;

  // Scan code in the high byte, character code in the low byte.
  virtual std::uint16_t wait_key() = 0;
  // As wait_key, or 0 when no key arrives; waits at most `wait_ms` (0: never blocks).
  virtual std::uint16_t poll_key(int wait_ms = 0) = 0;
  // kShiftBit, kGrphBit, kCtrlBit.
  virtual std::uint8_t shift_state() = 0;
  // Whether a key is waiting to be read (it stays in the input). Never waits.
  virtual bool key_waiting() = 0;

  // The terminal's suspend character (from its original modes, normally CTRL+Z) as the
  // keyboard gives it: key 0 where there is none (no terminal, or signals off in those modes).
  virtual KeyEvent suspend_key() { return {}; }
  // Stops the program as that character stops it where the terminal sends signals: the
  // terminal given back, the job stopped; returns once continued, the next draw a full one.
  virtual void suspend() {}

  // Around an external program: the terminal gets its original modes, then raw mode again.
  virtual void external_program_starts() {}
  virtual void external_program_ended() {}
  // Makes what was drawn visible (the terminal flushes changed cells; a no-op in memory).
  virtual void flush() {}
};

}  // namespace qx
