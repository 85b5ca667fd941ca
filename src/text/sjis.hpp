// Shift-JIS (code page 932) rules shared by every subsystem.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace qx::sjis {

// A byte in 0x81-0x9F or 0xE0-0xFC begins a two-byte character.
constexpr bool is_lead_byte(unsigned char c) {
  return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC);
}
constexpr bool is_lead_byte(char c) { return is_lead_byte(static_cast<unsigned char>(c)); }

// A valid trail byte of a two-byte character.
constexpr bool is_trail_byte(unsigned char c) { return c >= 0x40 && c <= 0xFC && c != 0x7F; }
constexpr bool is_trail_byte(char c) { return is_trail_byte(static_cast<unsigned char>(c)); }

// Bytes of the character that begins at `at` (which is inside `text`): 2 for a lead byte
// followed by a trail byte, else 1. A lead byte whose next byte cannot be a trail byte (below
// 0x40, 0x7F, above 0xFC) or that ends the text stands alone, undecodable, and the next byte is
// read on its own: a name "AB\x81.TXT" keeps its ".TXT".
constexpr std::size_t char_width(std::string_view text, std::size_t at) {
  return is_lead_byte(text[at]) && at + 1 < text.size() && is_trail_byte(text[at + 1]) ? 2 : 1;
}

// Length of `text` cut to at most `max_bytes` bytes, walking it character by character, so that
// a lead byte whose trail byte would be cut off is dropped too.
std::size_t cut_length(std::string_view text, std::size_t max_bytes);

// Upper-cases in place: a-z and the full-width letters (0x8281-0x829A become 0x8260-0x8279);
// trail bytes are never touched.
void upper_case(char* text);
void upper_case(char* text, std::size_t length);

// Upper-cases a-z only (DOS names and patterns), never a trail byte.
void upper_case_ascii(char* text, std::size_t length);

}  // namespace qx::sjis
