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
