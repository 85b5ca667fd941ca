// The PC-9801 keyboard: scan codes and the JIS character layout. One table, shared by the
// terminal input decoder and the key names of the key definition file.
#pragma once

#include <array>
#include <cstdint>
#include <optional>

namespace qx::keys {

// Scan codes of the keys that carry no character (or a control character).
inline constexpr std::uint8_t kEsc = 0x00;
inline constexpr std::uint8_t kBackspace = 0x0E;
inline constexpr std::uint8_t kTab = 0x0F;
inline constexpr std::uint8_t kReturn = 0x1C;
inline constexpr std::uint8_t kSpace = 0x34;
inline constexpr std::uint8_t kXfer = 0x35;
inline constexpr std::uint8_t kRollUp = 0x36;    // Page Down
inline constexpr std::uint8_t kRollDown = 0x37;  // Page Up
inline constexpr std::uint8_t kInsert = 0x38;
inline constexpr std::uint8_t kDelete = 0x39;
inline constexpr std::uint8_t kUp = 0x3A;
inline constexpr std::uint8_t kLeft = 0x3B;
inline constexpr std::uint8_t kRight = 0x3C;
inline constexpr std::uint8_t kDown = 0x3D;
inline constexpr std::uint8_t kHomeClr = 0x3E;  // Home
inline constexpr std::uint8_t kHelp = 0x3F;     // End
inline constexpr std::uint8_t kStop = 0x60;     // F11
inline constexpr std::uint8_t kCopy = 0x61;     // F12
inline constexpr std::uint8_t kF1 = 0x62;       // f1-f10: 0x62-0x6B
// Text that no PC-9801 key types: half-width katakana (the character code is the byte), a
// double-byte character (two keys in a row: the lead byte, then the trail byte), a character
// CP932 cannot hold (character code 0), and every character of a bracketed paste, so that
// pasted text types into the line editor but runs no binding.
inline constexpr std::uint8_t kText = 0x7F;

// A character key: its scan code and the characters it gives without and with SHIFT
// (0 where SHIFT gives none).
struct CharacterKey {
  std::uint8_t scan;
  char unshifted;
  char shifted;
};

// clang-format off
inline constexpr std::array<CharacterKey, 48> kCharacterKeys = {{
    {1, '1', '!'},   {2, '2', '"'},   {3, '3', '#'},  {4, '4', '$'},  {5, '5', '%'},
    {6, '6', '&'},   {7, '7', '\''},  {8, '8', '('},  {9, '9', ')'},  {10, '0', 0},
    {11, '-', '='},  {12, '^', '~'},  {13, '\\', '|'}, {16, 'q', 'Q'}, {17, 'w', 'W'},
    {18, 'e', 'E'},  {19, 'r', 'R'},  {20, 't', 'T'}, {21, 'y', 'Y'}, {22, 'u', 'U'},
    {23, 'i', 'I'},  {24, 'o', 'O'},  {25, 'p', 'P'}, {26, '@', '`'}, {27, '[', '{'},
    {29, 'a', 'A'},  {30, 's', 'S'},  {31, 'd', 'D'}, {32, 'f', 'F'}, {33, 'g', 'G'},
    {34, 'h', 'H'},  {35, 'j', 'J'},  {36, 'k', 'K'}, {37, 'l', 'L'}, {38, ';', '+'},
    {39, ':', '*'},  {40, ']', '}'},  {41, 'z', 'Z'}, {42, 'x', 'X'}, {43, 'c', 'C'},
    {44, 'v', 'V'},  {45, 'b', 'B'},  {46, 'n', 'N'}, {47, 'm', 'M'}, {48, ',', '<'},
    {49, '.', '>'},  {50, '/', '?'},  {51, '_', 0},
}};
// clang-format on

// The key that types `c`, and whether SHIFT is part of it.
struct TypedKey {
  std::uint8_t scan;
  bool shift;
};

constexpr std::optional<TypedKey> key_for_character(char c) {
  if (c == ' ') return TypedKey{kSpace, false};
  for (const CharacterKey& k : kCharacterKeys) {
    if (k.unshifted == c) return TypedKey{k.scan, false};
    if (k.shifted != 0 && k.shifted == c) return TypedKey{k.scan, true};
  }
  return std::nullopt;
}

static_assert(key_for_character('*')->scan == 39 && key_for_character('*')->shift);
static_assert(key_for_character('+')->scan == 38 && key_for_character('+')->shift);
static_assert(key_for_character('@')->scan == 26 && !key_for_character('@')->shift);
static_assert(key_for_character('A')->scan == 29 && key_for_character('A')->shift);

}  // namespace qx::keys
