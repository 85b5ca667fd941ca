// The classes of byte values that the header text filter acts on.
#pragma once

#include <array>
#include <cstdint>

namespace qx {

enum HeaderCharClass : std::uint8_t {
  kClassControl = 0,      // becomes one blank
  kClassWord = 1,         // digits, letters, half-width katakana: kept
  kClassKanjiLead = 2,    // lead bytes of kana and kanji: kept with the trail byte
  kClassPunctuation = 4,  // kept unless it repeats the last character kept
  kClassSymbolLead = 5,   // lead byte of the full-width symbol row
  kClassSpecialLead = 6,  // lead bytes of line drawing and special characters: dropped, two bytes
  kClassDecoration = 7,   // dropped
};

namespace header_class_detail {

struct ByteRange {
  std::uint8_t first;
  std::uint8_t last;
  HeaderCharClass char_class;
};

// Every byte value in exactly one range.
inline constexpr auto kRanges = std::to_array<ByteRange>({
    {0x00, 0x1F, kClassControl},     {0x20, 0x22, kClassPunctuation},
    {0x23, 0x24, kClassDecoration},  {0x25, 0x29, kClassPunctuation},
    {0x2A, 0x2B, kClassDecoration},  {0x2C, 0x2C, kClassPunctuation},
    {0x2D, 0x2D, kClassDecoration},  {0x2E, 0x2E, kClassPunctuation},
    {0x2F, 0x2F, kClassDecoration},  {0x30, 0x39, kClassWord},
    {0x3A, 0x3C, kClassPunctuation}, {0x3D, 0x3D, kClassDecoration},
    {0x3E, 0x3F, kClassPunctuation}, {0x40, 0x40, kClassDecoration},
    {0x41, 0x5A, kClassWord},        {0x5B, 0x5F, kClassPunctuation},
    {0x60, 0x7A, kClassWord},        {0x7B, 0x7B, kClassPunctuation},
    {0x7C, 0x7C, kClassDecoration},  {0x7D, 0x7D, kClassPunctuation},
    {0x7E, 0x7F, kClassDecoration},  {0x80, 0x80, kClassSpecialLead},
    {0x81, 0x81, kClassSymbolLead},  {0x82, 0x83, kClassKanjiLead},
    {0x84, 0x87, kClassSpecialLead}, {0x88, 0x9F, kClassKanjiLead},
    {0xA0, 0xA0, kClassDecoration},  {0xA1, 0xA4, kClassWord},
    {0xA5, 0xA5, kClassPunctuation}, {0xA6, 0xAF, kClassWord},
    {0xB0, 0xB0, kClassPunctuation}, {0xB1, 0xDF, kClassWord},
    {0xE0, 0xEA, kClassKanjiLead},   {0xEB, 0xFF, kClassSpecialLead},
});

constexpr std::array<int, 256> assignments() {
  std::array<int, 256> count{};
  for (const ByteRange& r : kRanges) {
    for (int b = r.first; b <= r.last; ++b) ++count[b];
  }
  return count;
}

constexpr bool covers_every_byte_once() {
  for (int n : assignments()) {
    if (n != 1) return false;
  }
  return true;
}

constexpr std::array<std::uint8_t, 256> build() {
  std::array<std::uint8_t, 256> table{};
  for (const ByteRange& r : kRanges) {
    for (int b = r.first; b <= r.last; ++b) table[b] = r.char_class;
  }
  return table;
}

}  // namespace header_class_detail

static_assert(header_class_detail::covers_every_byte_once());

// The class of every byte value, used by the header text filter.
inline constexpr std::array<std::uint8_t, 256> header_char_class = header_class_detail::build();

static_assert(header_char_class[0x20] == kClassPunctuation);
static_assert(header_char_class[0x81] == kClassSymbolLead);
static_assert(header_char_class[0xFF] == kClassSpecialLead);

}  // namespace qx
