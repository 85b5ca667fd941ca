// The one table from terminal key sequences to PC-9801 keys: xterm, rxvt and Linux console
// forms, and the functional key numbers of the progressive keyboard protocol. Character keys
// come from the JIS layout of console/keyboard_layout.hpp.
#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "console/console.hpp"
#include "console/keyboard_layout.hpp"

namespace qx::terminal {

// A key without a character of its own: its scan code and the character code it gives.
struct NamedKey {
  std::uint8_t scan;
  std::uint8_t character;
};

inline constexpr NamedKey kEscKey{keys::kEsc, 0x1B};
inline constexpr NamedKey kBackspaceKey{keys::kBackspace, 0x08};
inline constexpr NamedKey kTabKey{keys::kTab, 0x09};
inline constexpr NamedKey kReturnKey{keys::kReturn, 0x0D};
inline constexpr NamedKey kSpaceKey{keys::kSpace, 0x20};
inline constexpr NamedKey kUpKey{keys::kUp, 0};
inline constexpr NamedKey kDownKey{keys::kDown, 0};
inline constexpr NamedKey kRightKey{keys::kRight, 0};
inline constexpr NamedKey kLeftKey{keys::kLeft, 0};
inline constexpr NamedKey kHomeKey{keys::kHomeClr, 0};
inline constexpr NamedKey kEndKey{keys::kHelp, 0};
inline constexpr NamedKey kInsertKey{keys::kInsert, 0};
inline constexpr NamedKey kDeleteKey{keys::kDelete, 0};
inline constexpr NamedKey kPageUpKey{keys::kRollDown, 0};
inline constexpr NamedKey kPageDownKey{keys::kRollUp, 0};
inline constexpr NamedKey kF11Key{keys::kStop, 0};
inline constexpr NamedKey kF12Key{keys::kCopy, 0};

constexpr NamedKey function_key(int n) {  // f1-f10
  return {static_cast<std::uint8_t>(keys::kF1 + n - 1), 0};
}

// A sequence's final byte (CSI 1;m X, SS3 X) or number (CSI n;m ~, kitty CSI n u), and its key.
template <typename Id>
struct SequenceKey {
  Id id;
  NamedKey key;
};

// CSI and SS3 forms ending in a letter.
inline constexpr std::array<SequenceKey<char>, 10> kFinalKeys = {{
    {'A', kUpKey},
    {'B', kDownKey},
    {'C', kRightKey},
    {'D', kLeftKey},
    {'H', kHomeKey},
    {'F', kEndKey},
    {'P', function_key(1)},
    {'Q', function_key(2)},
    {'R', function_key(3)},
    {'S', function_key(4)},
}};

// CSI n ~ forms (xterm, rxvt, the Linux console).
inline constexpr std::array<SequenceKey<int>, 20> kTildeKeys = {{
    {1, kHomeKey},         {2, kInsertKey},        {3, kDeleteKey},       {4, kEndKey},
    {5, kPageUpKey},       {6, kPageDownKey},      {7, kHomeKey},         {8, kEndKey},
    {11, function_key(1)}, {12, function_key(2)},  {13, function_key(3)}, {14, function_key(4)},
    {15, function_key(5)}, {17, function_key(6)},  {18, function_key(7)}, {19, function_key(8)},
    {20, function_key(9)}, {21, function_key(10)}, {23, kF11Key},         {24, kF12Key},
}};

// CSI n ~ forms of F13-F20, which rxvt and the Linux console send for SHIFT with f3-f10.
inline constexpr std::array<SequenceKey<int>, 8> kShiftedFunctionKeys = {{
    {25, function_key(3)},
    {26, function_key(4)},
    {28, function_key(5)},
    {29, function_key(6)},
    {31, function_key(7)},
    {32, function_key(8)},
    {33, function_key(9)},
    {34, function_key(10)},
}};

// rxvt's modified cursor keys: CSI a-d with SHIFT, SS3 a-d with CTRL.
inline constexpr std::array<SequenceKey<char>, 4> kRxvtArrowKeys = {{
    {'a', kUpKey},
    {'b', kDownKey},
    {'c', kRightKey},
    {'d', kLeftKey},
}};

// Functional keys of the progressive keyboard protocol (CSI n u) that are not text.
inline constexpr std::array<SequenceKey<int>, 17> kProtocolKeys = {{
    {27, kEscKey},
    {13, kReturnKey},
    {9, kTabKey},
    {127, kBackspaceKey},
    {8, kBackspaceKey},
    {57414, kReturnKey},
    {57417, kLeftKey},
    {57418, kRightKey},
    {57419, kUpKey},
    {57420, kDownKey},
    {57421, kPageUpKey},
    {57422, kPageDownKey},
    {57423, kHomeKey},
    {57424, kEndKey},
    {57425, kInsertKey},
    {57426, kDeleteKey},
    {32, kSpaceKey},
}};

// Keypad keys of the progressive keyboard protocol that type a character.
struct KeypadCharacter {
  int id;
  char character;
};
inline constexpr std::array<KeypadCharacter, 17> kProtocolKeypad = {{
    {57399, '0'},
    {57400, '1'},
    {57401, '2'},
    {57402, '3'},
    {57403, '4'},
    {57404, '5'},
    {57405, '6'},
    {57406, '7'},
    {57407, '8'},
    {57408, '9'},
    {57409, '.'},
    {57410, '/'},
    {57411, '*'},
    {57412, '-'},
    {57413, '+'},
    {57415, '='},
    {57416, ','},
}};

// SS3 keypad forms in application keypad mode: final byte and character.
inline constexpr std::array<KeypadCharacter, 17> kSs3Keypad = {{
    {'j', '*'},
    {'k', '+'},
    {'l', ','},
    {'m', '-'},
    {'n', '.'},
    {'o', '/'},
    {'p', '0'},
    {'q', '1'},
    {'r', '2'},
    {'s', '3'},
    {'t', '4'},
    {'u', '5'},
    {'v', '6'},
    {'w', '7'},
    {'x', '8'},
    {'y', '9'},
    {'X', '='},
}};

// Modifier keys of the progressive keyboard protocol: key number, modifier bit, left side.
struct ProtocolModifier {
  int id;
  std::uint8_t bit;
  bool left;
};

inline constexpr std::array<ProtocolModifier, 8> kProtocolModifiers = {{
    {57441, kShiftBit, true},
    {57442, kCtrlBit, true},
    {57443, kGrphBit, true},
    {57446, kGrphBit, true},
    {57447, kShiftBit, false},
    {57448, kCtrlBit, false},
    {57449, kGrphBit, false},
    {57452, kGrphBit, false},
}};

template <typename Id, std::size_t N>
constexpr std::optional<NamedKey> find_key(const std::array<SequenceKey<Id>, N>& table, Id id) {
  for (const auto& entry : table) {
    if (entry.id == id) return entry.key;
  }
  return std::nullopt;
}

template <std::size_t N>
constexpr char find_character(const std::array<KeypadCharacter, N>& table, int id) {
  for (const auto& entry : table) {
    if (entry.id == id && entry.character != 0) return entry.character;
  }
  return 0;
}

static_assert(find_key(kTildeKeys, 6)->scan == keys::kRollUp);
static_assert(find_key(kFinalKeys, 'F')->scan == keys::kHelp);

}  // namespace qx::terminal
