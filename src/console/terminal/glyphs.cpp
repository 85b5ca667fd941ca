/*
 * Turns a cell into the UTF-8 text that draws it, and an attribute into the SGR sequence that
 * colours it. Text is converted the first time a code is drawn and then kept in the table; what
 * the CP932 converter gives is checked for control codes before it is stored. The SGR builders
 * keep no state: each sequence starts with a reset, so the previous attribute never shows through.
 */
#include "console/terminal/glyphs.hpp"

#include <array>

namespace qx::terminal {
namespace {

// The console's colour order (1 blue, 2 green, 3 cyan, 4 red, 5 magenta, 6 yellow, 7 white)
// to ANSI colour numbers.
constexpr std::array<int, 8> kColourToAnsi = {0, 4, 2, 6, 1, 5, 3, 7};

// A control byte as a symbol of the Control Pictures block (U+2400-U+2421).
std::string control_picture(std::uint16_t code) {
  // DEL has its symbol apart from the others; 0x1B gives U+241B, the bytes E2 90 9B.
  const unsigned cp = code == 0x7F ? 0x2421 : 0x2400 + code;
  return {static_cast<char>(0xE2), static_cast<char>(0x80 | (cp >> 6 & 0x3F)),
          static_cast<char>(0x80 | (cp & 0x3F))};
}

// Nothing the conversion gives may act as a control code on the terminal.
bool printable_utf8(std::string_view text) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    auto c = static_cast<unsigned char>(text[i]);
    if (c < 0x20 || c == 0x7F) return false;
    if (c == 0xC2 && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) < 0xA0) {
      return false;  // C1 controls U+0080-U+009F
    }
  }
  // Empty text is refused too, so the caller draws a placeholder rather than nothing.
  return !text.empty();
}

}  // namespace

// Glyph::text views the string returned here: entries are never erased, and a rehash of the map
// does not move them.
const std::string& GlyphTable::converted(std::uint16_t code, bool wide) {
  if (!wide) {
    const std::uint8_t byte = code & 0xFF;
    if (!single_known_[byte]) {
      single_[byte] = convert(byte, false);
      single_known_[byte] = true;
    }
    return single_[byte];
  }
  auto it = wide_.find(code);
  if (it != wide_.end()) return it->second;
  return wide_.emplace(code, convert(code, true)).first->second;
}

std::string GlyphTable::convert(std::uint16_t code, bool wide) {
  std::string text;
  if (!wide && code < 0x80) {
    text = code < 0x20 || code == 0x7F ? control_picture(code)
                                       : std::string(1, static_cast<char>(code));
  } else {
    // Lead byte first: 0x82A0 becomes 82 A0. A single byte uses only the second element.
    const char bytes[2] = {static_cast<char>(code >> 8), static_cast<char>(code & 0xFF)};
    text = wide ? converter_.to_utf8(std::string_view(bytes, 2), "")
                : converter_.to_utf8(std::string_view(bytes + 1, 1), "");
    if (!printable_utf8(text)) {
      text = std::string(wide ? kWidePlaceholder : kPlaceholder);
    }
  }
  return text;
}

Glyph GlyphTable::glyph(const Cell& cell) {
  const bool wide = cell.kind != CellKind::single;
  if (!wide && cell.code == ' ' && (cell.attribute & kAttrVerticalLine)) {
    return {kVerticalBar, false};
  }
  const std::uint16_t code = wide ? cell.code : cell.code & 0xFF;
  const std::string& text = converted(code, wide);
  // Control bytes are excluded because their symbols take three bytes.
  const bool ascii = !wide && code >= 0x20 && code < 0x7F;
  return {text, ascii};
}

namespace {

// Ends the sequence with 'm', so it must come last.
void add_flags(std::uint16_t attribute, std::string& out) {
  if (attribute & kAttrBlink) out += ";5";
  if (attribute & kAttrReverse) out += ";7";
  if (attribute & kAttrUnderline) out += ";4";
  out += 'm';
}

std::string colour_parameter(int colour) {
  // Colour 12 is 8 + 4: 90 + 1 = 91, bright red.
  return std::to_string((colour & 8 ? 90 : 30) + kColourToAnsi[colour & 7]);
}

}  // namespace

std::string sgr_sequence(std::uint16_t attribute) {
  std::string out = "\x1b[0;" + colour_parameter(attribute & 0x0F) + ";40";
  add_flags(attribute, out);
  return out;
}

std::string user_screen_sgr_sequence(std::uint16_t attribute) {
  const int colour = attribute & 0x07;
  std::string out = "\x1b[0";
  // The mask drops the bright bit, so 8 and 15 also keep the terminal's own colour.
  if (colour != 0 && colour != 7) out += ";" + colour_parameter(attribute & 0x0F);
  add_flags(attribute, out);
  return out;
}

}  // namespace qx::terminal
