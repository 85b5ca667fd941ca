// What a cell of the console looks like on a UTF-8 terminal: its Shift-JIS character
// converted, a visible placeholder for what CP932 cannot decode, control bytes as visible
// symbols (never as control codes), and the vertical-line flag on a blank as a thin bar.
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

inline constexpr std::string_view kPlaceholder = "\xEF\xBF\xBD";  // U+FFFD, one per cell
inline constexpr std::string_view kVerticalBar = "\xE2\x94\x82";  // U+2502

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

// SGR parameters of an attribute: the colour (IBM order) as an ANSI colour, 8-15 bright;
// 0x100 blink, 0x200 reverse, 0x400 underline. Other bits draw nothing.
std::string sgr_sequence(std::uint16_t attribute);
inline constexpr std::uint16_t kDrawnAttributeBits = 0x070F;

}  // namespace qx::terminal
