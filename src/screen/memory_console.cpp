/*
 * Emulates a text screen and keyboard in memory. Bytes pass from put_string through put_byte,
 * which recognises escape sequences, control codes and double-byte characters, and reach
 * put_glyph, which writes cells, wraps at the window's right edge and scrolls at its bottom.
 * Half-received sequences and lead bytes stay in members, so one may be split over several calls.
 * Cursor and window are kept as 1-based screen positions, while cells_ is indexed from 0. Keys
 * come from a scripted queue.
 */
#include "screen/memory_console.hpp"

#include <algorithm>
#include <cstdlib>

#include "text/sjis.hpp"

namespace qx {
namespace {

// ANSI colour numbers (30-37) to the console's colour order.
constexpr std::array<std::uint16_t, 8> kAnsiToColour = {0, 4, 2, 6, 1, 5, 3, 7};

// The two top attribute bits carry the cell kind in a saved screen, so attributes must leave them
// free.
constexpr std::uint16_t kSaveLeftHalf = 0x4000;
constexpr std::uint16_t kSaveRightHalf = 0x8000;

}  // namespace

MemoryConsole::MemoryConsole() { text_mode_25(); }

void MemoryConsole::set_window(int left, int top, int right, int bottom) {
  // Right and bottom are clamped against left and top, so the window keeps at least one cell.
  left_ = std::clamp(left, 1, kScreenColumns);
  top_ = std::clamp(top, 1, kScreenRows);
  right_ = std::clamp(right, left_, kScreenColumns);
  bottom_ = std::clamp(bottom, top_, kScreenRows);
  x_ = left_;
  y_ = top_;
}

void MemoryConsole::goto_xy(int column, int row) {
  // Column and row count from the window's corner: row 3 in a window starting at 23 is screen row
  // 25.
  x_ = std::clamp(left_ + column - 1, left_, right_);
  y_ = std::clamp(top_ + row - 1, top_, bottom_);
}

void MemoryConsole::put_string(std::string_view text) {
  for (char c : text) put_char(c);
}

void MemoryConsole::put_char(char c) { put_byte(static_cast<unsigned char>(c)); }

void MemoryConsole::put_byte(unsigned char c) {
  if (in_escape_) {
    if (escape_.empty() && c != '[') {  // not a CSI sequence: drop the ESC
      in_escape_ = false;
    } else {
      escape_.push_back(static_cast<char>(c));
      // The '[' itself lies in the final-byte range, hence the size test; for "[32m" the
      // parameters passed on are "32".
      if (escape_.size() > 1 && c >= 0x40 && c <= 0x7E) {
        in_escape_ = false;
        escape_sequence(static_cast<char>(c), std::string_view(escape_).substr(1, escape_.size() - 2));
      } else if (escape_.size() > 32) {
        in_escape_ = false;
      }
      return;
    }
  }
  if (pending_lead_ >= 0) {
    auto lead = static_cast<std::uint16_t>(pending_lead_);
    pending_lead_ = -1;
    if (c >= 0x40 && c != 0x7F) {
      put_glyph(static_cast<std::uint16_t>(lead << 8 | c), true);
      return;
    }
    // `c` then goes on to the switch below, so a control code after a lone lead byte still works.
    put_glyph(lead, false);  // a lead byte without its trail byte stands alone
  }
  switch (c) {
    case '\r': x_ = left_; return;
    case '\n': newline(); return;
    case 0x1B: in_escape_ = true; escape_.clear(); return;
    case '\b': if (x_ > left_) --x_; return;
    case '\a': return;
    case '\t':
      // Tab stops count from the window's left edge, and at least one blank is written; from the
      // fourth column, five blanks reach the ninth.
      do put_glyph(' ', false); while ((x_ - left_) % 8 != 0);
      return;
    default: break;
  }
  if (sjis::is_lead_byte(c)) {
    pending_lead_ = c;
    return;
  }
  put_glyph(c, false);
}

void MemoryConsole::put_glyph(std::uint16_t code, bool wide) {
  if (wide && x_ == right_ && right_ > left_) {  // a wide character never crosses the edge
    x_ = left_;
    newline();
  }
  if (wide && right_ > left_) {
    cells_[y_ - 1][x_ - 1] = {code, attribute_, CellKind::wide_left};
    cells_[y_ - 1][x_] = {code, attribute_, CellKind::wide_right};
    x_ += 2;
  } else {
    // Overwriting one half of a wide character leaves the other half a blank.
    Cell& target = cells_[y_ - 1][x_ - 1];
    if (target.kind == CellKind::wide_left && x_ < kScreenColumns) {
      cells_[y_ - 1][x_] = {' ', target.attribute, CellKind::single};
    } else if (target.kind == CellKind::wide_right && x_ > 1) {
      cells_[y_ - 1][x_ - 2] = {' ', target.attribute, CellKind::single};
    }
    target = {static_cast<std::uint16_t>(wide ? ' ' : code), attribute_, CellKind::single};
    x_ += 1;
  }
  // The wrap happens as soon as the last column is filled, so writing the bottom right cell
  // scrolls the window at once.
  if (x_ > right_) {
    x_ = left_;
    newline();
  }
}

void MemoryConsole::newline() {
  if (y_ < bottom_) {
    ++y_;
  } else {
    scroll_window();
  }
}

void MemoryConsole::scroll_window() {
  for (int y = top_; y < bottom_; ++y) {
    for (int x = left_; x <= right_; ++x) cells_[y - 1][x - 1] = cells_[y][x - 1];
  }
  for (int x = left_; x <= right_; ++x) cells_[bottom_ - 1][x - 1] = {' ', attribute_, CellKind::single};
}

void MemoryConsole::clear_to_eol() {
  for (int x = x_; x <= right_; ++x) {
    Cell& target = cells_[y_ - 1][x - 1];
    if (x == x_ && target.kind == CellKind::wide_right && x > 1) {
      cells_[y_ - 1][x - 2] = {' ', target.attribute, CellKind::single};
    }
    target = {' ', attribute_, CellKind::single};
  }
  // If the window's edge cuts through a wide character, its right half lies outside the cleared
  // range and becomes a blank with its own attribute.
  if (right_ < kScreenColumns && cells_[y_ - 1][right_].kind == CellKind::wide_right) {
    cells_[y_ - 1][right_].kind = CellKind::single;
    cells_[y_ - 1][right_].code = ' ';
  }
}

void MemoryConsole::text_mode_25() {
  for (auto& row : cells_) row.fill(Cell{' ', 0x0F, CellKind::single});
  x_ = left_;
  y_ = top_;
}

void MemoryConsole::escape_sequence(char final, std::string_view params) {
  bool private_form = !params.empty() && params[0] == '>';
  if (private_form) params.remove_prefix(1);
  // atoi reads only the leading number, so "1;33" counts as 1, and missing parameters count as 0.
  int n = params.empty() ? 0 : std::atoi(std::string(params).c_str());
  switch (final) {
    case 'm':
      if (n == 0) attribute_ = 0x07;
      // Replaces the low four bits and keeps the rest: 31 gives index 1 and colour 4.
      if (n >= 30 && n <= 37) attribute_ = static_cast<std::uint16_t>((attribute_ & ~0x0F) | kAnsiToColour[n - 30]);
      break;
    case 'C':
      for (int i = 0; i < std::max(n, 1) && x_ < right_; ++i) ++x_;
      break;
    case 'J':
      if (n == 2) text_mode_25();
      break;
    case 'h':
    case 'l':
      if (private_form && n == 1) key_line_shown_ = final == 'l';
      if (private_form && n == 5) cursor_shape_ = final == 'h' ? 0 : 1;
      break;
    default: break;
  }
}

void MemoryConsole::save_screen(ScreenBuffer& buffer) {
  for (int i = 0; i < kScreenColumns * kScreenRows; ++i) {
    const Cell& c = cells_[i / kScreenColumns][i % kScreenColumns];
    std::uint16_t attr = c.attribute;
    if (c.kind == CellKind::wide_left) attr |= kSaveLeftHalf;
    if (c.kind == CellKind::wide_right) attr |= kSaveRightHalf;
    // 80 by 25 cells fill 4000 bytes of codes, then 4000 of attributes, low byte first: cell 80,
    // the start of row 2, lies at 160 and 4160.
    buffer[2 * i] = static_cast<std::uint8_t>(c.code & 0xFF);
    buffer[2 * i + 1] = static_cast<std::uint8_t>(c.code >> 8);
    buffer[4000 + 2 * i] = static_cast<std::uint8_t>(attr & 0xFF);
    buffer[4000 + 2 * i + 1] = static_cast<std::uint8_t>(attr >> 8);
  }
}

void MemoryConsole::restore_screen(const ScreenBuffer& buffer) {
  for (int i = 0; i < kScreenColumns * kScreenRows; ++i) {
    Cell& c = cells_[i / kScreenColumns][i % kScreenColumns];
    c.code = static_cast<std::uint16_t>(buffer[2 * i] | buffer[2 * i + 1] << 8);
    auto attr = static_cast<std::uint16_t>(buffer[4000 + 2 * i] | buffer[4000 + 2 * i + 1] << 8);
    c.kind = (attr & kSaveLeftHalf) ? CellKind::wide_left
             : (attr & kSaveRightHalf) ? CellKind::wide_right
                                       : CellKind::single;
    c.attribute = attr & ~(kSaveLeftHalf | kSaveRightHalf);
  }
}

std::uint16_t MemoryConsole::wait_key() {
  while (true) {
    if (script_.empty()) throw KeyScriptExhausted{};
    KeyEvent e = script_.front();
    script_.pop_front();
    // An event with key 0 only updates held_shift_, and the wait goes on. An empty script throws,
    // since nothing could end the wait.
    held_shift_ = e.shift;
    if (e.key != 0) return e.key;
  }
}

std::uint16_t MemoryConsole::poll_key(int wait_ms) {
  while (!script_.empty()) {
    KeyEvent e = script_.front();
    script_.pop_front();
    held_shift_ = e.shift;
    if (e.key != 0) return e.key;
    return 0;  // a modifier change is one pass without a key
  }
  if (on_idle_wait) on_idle_wait(wait_ms);
  return 0;
}

std::string MemoryConsole::row_bytes(int row) const {
  std::string out;
  for (const Cell& c : cells_[row - 1]) {
    // The left half already holds both bytes, so the right half is skipped and a wide character
    // yields two bytes.
    if (c.kind == CellKind::wide_right) continue;
    if (c.kind == CellKind::wide_left) out.push_back(static_cast<char>(c.code >> 8));
    out.push_back(static_cast<char>(c.code & 0xFF));
  }
  return out;
}

}  // namespace qx
