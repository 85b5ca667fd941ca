// What a cell of the console looks like on a UTF-8 terminal: its Shift-JIS character
// converted, a visible placeholder for what CP932 cannot decode, control bytes as visible
// symbols (never as control codes), and the vertical-line flag on a blank as a thin bar.
//
// Every glyph that qx itself chooses (the bar, the placeholders, the control symbols) has a
// width no terminal disagrees on: none is of East Asian width "ambiguous", which terminals set
// for Japanese users (xterm -cjk_width, VTE, mlterm) draw two cells wide. A one-cell glyph
// drawn two cells wide would lose its right half to the next cell, or cover it.
#pragma once

#include <array>
#include <bitset>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>

#include "console/cell_console.hpp"
#include "text/cp932.hpp"

namespace qx::terminal {

// U+2370 APL FUNCTIONAL SYMBOL QUAD QUESTION in one cell, U+3013 GETA MARK (the mark Japanese
// text shows for a character it cannot show) for a pair of two cells.
inline constexpr std::string_view kPlaceholder = "\xE2\x8D\xB0";
inline constexpr std::string_view kWidePlaceholder = "\xE3\x80\x93";
// U+FFE8 HALFWIDTH FORMS LIGHT VERTICAL: one cell wide everywhere (U+2502 is ambiguous).
inline constexpr std::string_view kVerticalBar = "\xEF\xBF\xA8";

struct Glyph {
  std::string_view text;
  bool ascii;  // one printable ASCII byte: the terminal's cursor moves exactly one column
};

class GlyphTable {
 public:
  explicit GlyphTable(cp932::Converter& converter) : converter_(converter) {}

  // The text for `cell`, the left half of a double-width character standing for both halves.
  Glyph glyph(const Cell& cell);

 private:
  const std::string& converted(std::uint16_t code, bool wide);
  std::string convert(std::uint16_t code, bool wide);

  cp932::Converter& converter_;
  // Every cell of every redraw is looked up: single bytes in a table, pairs in a map.
  std::array<std::string, 256> single_{};
  std::bitset<256> single_known_;
  std::unordered_map<std::uint16_t, std::string> wide_;
};

// SGR parameters of an attribute: the colour (IBM order) as an ANSI colour, 8-15 bright, on
// the PC-9801's black background, always set, so that the screen looks the same on a light
// terminal as on a dark one (reverse video swaps the two); 0x100 blink, 0x200 reverse, 0x400
// underline. Other bits draw nothing.
std::string sgr_sequence(std::uint16_t attribute);
// The same for text written through onto the user screen, the terminal's normal screen that
// the shell and the programs write on: in the terminal's own colours, white and black as its
// own text colour, the other colours as above, never a background of qx's.
std::string user_screen_sgr_sequence(std::uint16_t attribute);
inline constexpr std::uint16_t kDrawnAttributeBits = 0x070F;

}  // namespace qx::terminal
