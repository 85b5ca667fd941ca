#include "console/terminal/screen_painter.hpp"

#include <array>

namespace qx::terminal {
namespace {

using DirtyRow = std::array<bool, kScreenColumns>;

// Marks a rendition of the user screen's kind, so it is never taken for the program screen's.
constexpr int kUserScreenRendition = 0x10000;

// Both halves of a double-width character, shown or to be drawn, are drawn together, and a
// cell drawn over half of one shown makes the terminal lose its other half too.
void widen_to_pairs(const std::array<Cell, kScreenColumns>& want,
                    const std::array<Cell, kScreenColumns>& shown, DirtyRow& dirty) {
  bool changed = true;
  while (changed) {
    changed = false;
    for (int x = 0; x < kScreenColumns; ++x) {
      if (!dirty[x]) continue;
      auto mark = [&](int other) {
        if (other >= 0 && other < kScreenColumns && !dirty[other]) dirty[other] = changed = true;
      };
      for (CellKind kind : {want[x].kind, shown[x].kind}) {
        if (kind == CellKind::wide_left) mark(x + 1);
        if (kind == CellKind::wide_right) mark(x - 1);
      }
    }
  }
}

}  // namespace

void ScreenPainter::invalidate() {
  shown_valid_ = false;
  term_column_ = 0;
  term_attribute_ = -1;
  term_visible_ = -1;
  term_shape_ = -1;
}

void ScreenPainter::paint(const CellGrid& cells, const std::bitset<kScreenRows>& changed,
                          const CursorState& cursor, std::string& out) {
  if (!shown_valid_) {
    out += "\x1b[0m\x1b[2J";
    term_attribute_ = -1;
    term_column_ = 0;
  }
  for (int row = 1; row <= kScreenRows; ++row) {
    const auto r = static_cast<std::size_t>(row - 1);
    if (shown_valid_ && !changed[r]) continue;
    paint_row(cells, row, out);
    shown_[r] = cells[r];
  }
  shown_valid_ = true;
  paint_cursor(cursor, out);
}

void ScreenPainter::paint_row(const CellGrid& cells, int row, std::string& out) {
  const auto& want = cells[row - 1];
  const auto& shown = shown_[row - 1];
  DirtyRow dirty{};
  bool any = false;
  for (int x = 0; x < kScreenColumns; ++x) {
    dirty[x] = !shown_valid_ || want[x] != shown[x];
    any = any || dirty[x];
  }
  if (!any) return;
  widen_to_pairs(want, shown, dirty);
  for (int x = 0; x < kScreenColumns; ++x) {
    if (!dirty[x]) continue;
    const Cell& cell = want[x];
    if (cell.kind == CellKind::wide_right) {
      if (x > 0 && want[x - 1].kind == CellKind::wide_left) continue;  // drawn with its left half
      draw_cell({' ', cell.attribute, CellKind::single}, x + 1, row, out);
      continue;
    }
    if (cell.kind == CellKind::wide_left && x + 1 < kScreenColumns) {
      // A terminal that draws this glyph one cell wide leaves its second cell as it was: that
      // cell is cleared first, and a terminal that draws the glyph two cells wide covers it.
      draw_cell({' ', want[x + 1].attribute, CellKind::single}, x + 2, row, out);
    }
    draw_cell(cell, x + 1, row, out);
  }
}

void ScreenPainter::draw_cell(const Cell& cell, int column, int row, std::string& out) {
  move_to(column, row, out);
  select_attribute(cell.attribute, out);
  Glyph glyph = glyphs_.glyph(cell);
  out += glyph.text;
  if (glyph.ascii && column < kScreenColumns) {
    term_column_ = column + 1;
  } else {
    term_column_ = 0;  // the next cell is placed explicitly
  }
}

void ScreenPainter::move_to(int column, int row, std::string& out) {
  if (term_column_ == column && term_row_ == row) return;
  out += "\x1b[" + std::to_string(row) + ';' + std::to_string(column) + 'H';
  term_column_ = column;
  term_row_ = row;
}

void ScreenPainter::select_attribute(std::uint16_t attribute, std::string& out) {
  const int drawn = attribute & kDrawnAttributeBits;
  if (drawn == term_attribute_) return;
  out += sgr_sequence(static_cast<std::uint16_t>(drawn));
  term_attribute_ = drawn;
}

void ScreenPainter::select_user_screen_attribute(std::uint16_t attribute, std::string& out) {
  const int drawn = kUserScreenRendition | (attribute & kDrawnAttributeBits);
  if (drawn == term_attribute_) return;
  out += user_screen_sgr_sequence(attribute);
  term_attribute_ = drawn;
}

void ScreenPainter::paint_cursor(const CursorState& cursor, std::string& out) {
  if (!cursor.visible) {
    if (term_visible_ != 0) out += "\x1b[?25l";
    term_visible_ = 0;
    return;
  }
  const int shape = cursor.shape == 2 ? 2 : 1;
  if (cursor_shapes_ && term_shape_ != shape) out += shape == 2 ? "\x1b[3 q" : "\x1b[1 q";
  term_shape_ = shape;
  move_to(cursor.column, cursor.row, out);
  if (term_visible_ != 1) out += "\x1b[?25h";
  term_visible_ = 1;
}

}  // namespace qx::terminal
