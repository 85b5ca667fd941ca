#include "console/cell_console.hpp"

#include <algorithm>
#include <charconv>

#include "text/sjis.hpp"

namespace qx {
namespace {

// ANSI colour numbers (30-37) to the console's colour order.
constexpr std::array<std::uint16_t, 8> kAnsiToColour = {0, 4, 2, 6, 1, 5, 3, 7};

// In a saved screen, the attribute word of each half of a double-width character is marked.
constexpr std::uint16_t kSaveLeftHalf = 0x4000;
constexpr std::uint16_t kSaveRightHalf = 0x8000;

constexpr std::size_t kMaxEscapeBytes = 32;

constexpr Cell kBlank{' ', 0x0F, CellKind::single};

}  // namespace

CellConsole::CellConsole() { CellConsole::text_mode_25(); }

void CellConsole::set_window(int left, int top, int right, int bottom) {
  left_ = std::clamp(left, 1, kScreenColumns);
  top_ = std::clamp(top, 1, kScreenRows);
  right_ = std::clamp(right, left_, kScreenColumns);
  bottom_ = std::clamp(bottom, top_, kScreenRows);
  x_ = left_;
  y_ = top_;
}

void CellConsole::goto_xy(int column, int row) {
  x_ = std::clamp(left_ + column - 1, left_, right_);
  y_ = std::clamp(top_ + row - 1, top_, bottom_);
}

void CellConsole::put_string(std::string_view text) {
  for (char ch : text) {
    const auto c = static_cast<unsigned char>(ch);
    // Most of what is drawn is printable ASCII outside any sequence: placed at once.
    if (c >= 0x20 && c < 0x7F && !in_escape_ && pending_lead_ < 0) {
      place_single(c);
      if (x_ > right_) {
        x_ = left_;
        newline();
      }
      continue;
    }
    put_byte(c);
  }
}

void CellConsole::put_char(char c) { put_byte(static_cast<unsigned char>(c)); }

// Collects the bytes of an ESC [ sequence; true while the byte belonged to one.
bool CellConsole::collect_escape(unsigned char c) {
  if (!in_escape_) return false;
  if (escape_.empty() && c != '[') {  // not a CSI sequence: the ESC is dropped
    in_escape_ = false;
    return false;
  }
  escape_.push_back(static_cast<char>(c));
  if (escape_.size() > 1 && c >= 0x40 && c <= 0x7E) {
    in_escape_ = false;
    escape_sequence(static_cast<char>(c), std::string_view(escape_).substr(1, escape_.size() - 2));
  } else if (escape_.size() > kMaxEscapeBytes) {
    in_escape_ = false;  // an overlong sequence is dropped whole
  }
  return true;
}

void CellConsole::put_byte(unsigned char c) {
  if (collect_escape(c)) return;
  if (pending_lead_ >= 0) {
    auto lead = static_cast<std::uint16_t>(pending_lead_);
    pending_lead_ = -1;
    if (c >= 0x40 && c != 0x7F) {
      put_glyph(static_cast<std::uint16_t>(lead << 8 | c), true);
      return;
    }
    put_glyph(lead, false);  // a lead byte without its trail byte stands alone
  }
  switch (c) {
    case '\r':
      x_ = left_;
      echo_control('\r');
      return;
    case '\n':
      newline();
      echo_control('\n');
      return;
    case 0x1B:
      in_escape_ = true;
      escape_.clear();
      return;
    case '\b':
      if (x_ > left_) --x_;
      echo_control('\b');
      return;
    case '\a':
      return;
    case '\t':
      do put_glyph(' ', false);
      while ((x_ - left_) % 8 != 0);
      return;
    default:
      break;
  }
  if (sjis::is_lead_byte(c)) {
    pending_lead_ = c;
    return;
  }
  put_glyph(c, false);
}

void CellConsole::put_glyph(std::uint16_t code, bool wide) {
  if (wide && right_ > left_) {
    if (x_ == right_) {  // a double-width character never crosses the window's edge
      x_ = left_;
      newline();
    }
    place_wide(code);
  } else {
    place_single(wide ? ' ' : code);  // a one-column window has no room for it
  }
  if (x_ > right_) {
    x_ = left_;
    newline();
  }
}

// A cell takes a new value; its row is marked changed only when the value differs, so that
// drawing the same screen again leaves nothing to paint.
void CellConsole::set_cell(Cell& cell, int row, const Cell& value) {
  if (cell == value) return;
  cell = value;
  changed_rows_.set(static_cast<std::size_t>(row - 1));
}

void CellConsole::place_single(std::uint16_t code) {
  detach_wide_half(x_, y_);
  Cell& target = cells_[y_ - 1][x_ - 1];
  set_cell(target, y_, {code, attribute_, CellKind::single});
  echo_glyph(target);
  x_ += 1;
}

void CellConsole::place_wide(std::uint16_t code) {
  detach_wide_half(x_, y_);
  detach_wide_half(x_ + 1, y_);
  auto& row = cells_[y_ - 1];
  set_cell(row[x_ - 1], y_, {code, attribute_, CellKind::wide_left});
  set_cell(row[x_], y_, {code, attribute_, CellKind::wide_right});
  echo_glyph(row[x_ - 1]);
  x_ += 2;
}

// Before the cell at (column, row) is overwritten: the other half of a double-width character
// there becomes a blank.
void CellConsole::detach_wide_half(int column, int row) {
  auto& cells = cells_[row - 1];
  const Cell& target = cells[column - 1];
  if (target.kind == CellKind::wide_left && column < kScreenColumns) {
    set_cell(cells[column], row, {' ', target.attribute, CellKind::single});
  } else if (target.kind == CellKind::wide_right && column > 1) {
    set_cell(cells[column - 2], row, {' ', target.attribute, CellKind::single});
  }
}

// A half of a double-width character whose other half is gone becomes a blank.
void CellConsole::repair_row(int row) {
  auto& cells = cells_[row - 1];
  for (int x = 0; x < kScreenColumns; ++x) {
    Cell& c = cells[x];
    if (c.kind == CellKind::wide_left) {
      if (x + 1 < kScreenColumns && cells[x + 1].kind == CellKind::wide_right &&
          cells[x + 1].code == c.code) {
        ++x;
        continue;
      }
      set_cell(c, row, {' ', c.attribute, CellKind::single});
    } else if (c.kind == CellKind::wide_right) {
      set_cell(c, row, {' ', c.attribute, CellKind::single});
    }
  }
}

void CellConsole::newline() {
  if (y_ < bottom_) {
    ++y_;
  } else {
    scroll_window();
  }
}

void CellConsole::scroll_window() {
  echo_scroll();
  for (int y = top_; y < bottom_; ++y) {
    for (int x = left_; x <= right_; ++x) cells_[y - 1][x - 1] = cells_[y][x - 1];
  }
  for (int x = left_; x <= right_; ++x) {
    cells_[bottom_ - 1][x - 1] = {' ', attribute_, CellKind::single};
  }
  for (int y = top_; y <= bottom_; ++y) changed_rows_.set(static_cast<std::size_t>(y - 1));
  // A window narrower than the screen can cut a double-width character at its edges.
  for (int y = top_; y <= bottom_; ++y) repair_row(y);
}

void CellConsole::clear_to_eol() {
  for (int x = x_; x <= right_; ++x) {
    set_cell(cells_[y_ - 1][x - 1], y_, {' ', attribute_, CellKind::single});
  }
  repair_row(y_);  // halves of double-width characters cut at either end
  echo_clear_to_eol();
}

void CellConsole::text_mode_25() {
  for (auto& row : cells_) row.fill(kBlank);
  changed_rows_.set();
  x_ = left_;
  y_ = top_;
}

void CellConsole::escape_sequence(char final, std::string_view params) {
  bool private_form = !params.empty() && params[0] == '>';
  if (private_form) params.remove_prefix(1);
  int n = 0;
  std::from_chars(params.data(), params.data() + params.size(), n);
  switch (final) {
    case 'm':
      if (!private_form) select_graphic_rendition(params);
      break;
    case 'C': {
      int moved = 0;
      for (; moved < std::max(n, 1) && x_ < right_; ++moved) ++x_;
      if (moved > 0) echo_cursor_forward(moved);
      break;
    }
    case 'J':
      if (n == 2) text_mode_25();
      break;
    case 'h':
    case 'l':
      if (private_form && n == 1) key_line_shown_ = final == 'l';
      if (private_form && n == 5) set_cursor_shape(final == 'h' ? 0 : 1);
      break;
    default:
      break;
  }
}

// ESC[...m: 0 resets to white, 4 underline, 5 blink, 7 reverse, 30-37 the colour.
void CellConsole::select_graphic_rendition(std::string_view params) {
  while (true) {
    int n = 0;
    std::size_t end = params.find(';');
    std::string_view param = params.substr(0, end);
    std::from_chars(param.data(), param.data() + param.size(), n);
    if (n == 0) attribute_ = 0x07;
    if (n == 4) attribute_ |= kAttrUnderline;
    if (n == 5) attribute_ |= kAttrBlink;
    if (n == 7) attribute_ |= kAttrReverse;
    if (n >= 30 && n <= 37) {
      attribute_ = static_cast<std::uint16_t>((attribute_ & ~0x0F) | kAnsiToColour[n - 30]);
    }
    if (end == std::string_view::npos) break;
    params.remove_prefix(end + 1);
  }
}

void CellConsole::save_screen(ScreenBuffer& buffer) {
  for (int i = 0; i < kScreenColumns * kScreenRows; ++i) {
    const Cell& c = cells_[i / kScreenColumns][i % kScreenColumns];
    std::uint16_t attr = c.attribute & ~(kSaveLeftHalf | kSaveRightHalf);
    if (c.kind == CellKind::wide_left) attr |= kSaveLeftHalf;
    if (c.kind == CellKind::wide_right) attr |= kSaveRightHalf;
    buffer[2 * i] = static_cast<std::uint8_t>(c.code & 0xFF);
    buffer[2 * i + 1] = static_cast<std::uint8_t>(c.code >> 8);
    buffer[4000 + 2 * i] = static_cast<std::uint8_t>(attr & 0xFF);
    buffer[4000 + 2 * i + 1] = static_cast<std::uint8_t>(attr >> 8);
  }
}

void CellConsole::restore_screen(const ScreenBuffer& buffer) {
  for (int i = 0; i < kScreenColumns * kScreenRows; ++i) {
    Cell& c = cells_[i / kScreenColumns][i % kScreenColumns];
    c.code = static_cast<std::uint16_t>(buffer[2 * i] | buffer[2 * i + 1] << 8);
    auto attr = static_cast<std::uint16_t>(buffer[4000 + 2 * i] | buffer[4000 + 2 * i + 1] << 8);
    c.kind = (attr & kSaveLeftHalf)    ? CellKind::wide_left
             : (attr & kSaveRightHalf) ? CellKind::wide_right
                                       : CellKind::single;
    c.attribute = attr & ~(kSaveLeftHalf | kSaveRightHalf);
    if (c.kind == CellKind::single && c.code > 0xFF) c.code &= 0xFF;
  }
  changed_rows_.set();
  for (int y = 1; y <= kScreenRows; ++y) repair_row(y);  // whatever the buffer held
}

std::string CellConsole::row_bytes(int row) const {
  std::string out;
  for (const Cell& c : cells_[row - 1]) {
    if (c.kind == CellKind::wide_right) continue;
    if (c.kind == CellKind::wide_left) out.push_back(static_cast<char>(c.code >> 8));
    out.push_back(static_cast<char>(c.code & 0xFF));
  }
  return out;
}

}  // namespace qx
