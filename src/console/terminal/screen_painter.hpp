// Brings a terminal from what it shows to the console's cells: only the cells that changed
// since the last paint, the cursor's position, visibility and shape diffed too, so painting an
// unchanged screen writes nothing. Every double-width character (and every non-ASCII glyph,
// whose width terminals disagree on) is followed by an explicit cursor move, so no glyph can
// shift the rest of its row; the second cell of a double-width character is cleared before
// the character is drawn, so a terminal that draws it one cell wide keeps no stale byte there.
#pragma once

#include <bitset>
#include <cstdint>
#include <string>

#include "console/cell_console.hpp"
#include "console/terminal/glyphs.hpp"

namespace qx::terminal {

struct CursorState {
  int column = 1;  // absolute, 1-based
  int row = 1;
  bool visible = true;
  int shape = 1;  // 1 block, 2 underline
  bool operator==(const CursorState&) const = default;
};

class ScreenPainter {
 public:
  ScreenPainter(bool cursor_shapes, cp932::Converter& converter)
      : cursor_shapes_(cursor_shapes), glyphs_(converter) {}

  // Nothing is known of what the terminal shows: the next paint clears it and draws all.
  void invalidate();
  // Appends to `out` what makes the terminal show `cells` and `cursor`. Only the rows in
  // `changed` can differ from the last paint (all of them after invalidate).
  void paint(const CellGrid& cells, const std::bitset<kScreenRows>& changed,
             const CursorState& cursor, std::string& out);
  void paint(const CellGrid& cells, const CursorState& cursor, std::string& out) {
    paint(cells, std::bitset<kScreenRows>().set(), cursor, out);
  }

  void select_attribute(std::uint16_t attribute, std::string& out);
  // For text written through onto the user screen, outside the painted screen.
  void select_user_screen_attribute(std::uint16_t attribute, std::string& out);
  void forget_cursor_position() { term_column_ = 0; }
  GlyphTable& glyphs() { return glyphs_; }

 private:
  void paint_row(const CellGrid& cells, int row, std::string& out);
  void draw_cell(const Cell& cell, int column, int row, std::string& out);
  void move_to(int column, int row, std::string& out);
  void paint_cursor(const CursorState& cursor, std::string& out);

  bool cursor_shapes_;
  GlyphTable glyphs_;
  CellGrid shown_{};
  bool shown_valid_ = false;
  int term_column_ = 0;  // where the terminal's cursor is; 0: not known
  int term_row_ = 0;
  int term_attribute_ = -1;  // the rendition in effect; -1: not known
  int term_visible_ = -1;
  int term_shape_ = -1;
};

}  // namespace qx::terminal
