/*
 * Checks how compose_key_code turns a key word, with the key number in its high byte and a
 * character in its low byte, and a shift byte into one code.
 */
#include "core/key_code.hpp"

#include <gtest/gtest.h>

#include "console/keyboard_layout.hpp"

namespace qx {
namespace {

TEST(KeyCode, FoldsStopCopyAndFunctionKeysAndAddsModifiers) {
  struct Case {
    std::uint16_t key;
    std::uint8_t shift;
    std::uint16_t code;
  };
  // The character is dropped: 29 << 8 | 'A' and 29 << 8 | 0x01 both leave 29, under 0x100 for
  // SHIFT or 0x1000 for CTRL.
  const Case cases[] = {
      {keys::kStop << 8, 0, 0xF0},
      {keys::kCopy << 8, 0, 0xF1},
      {keys::kF1 << 8, 0, 0xF2},
      {(keys::kF1 + 9) << 8, 0, 0xFB},  // f10
      {keys::kReturn << 8 | 0x0D, 0, 28},
      {29 << 8 | 'A', kShiftBit, 0x100 | 29},   // SHIFT+A
      {29 << 8 | 0x01, kCtrlBit, 0x1000 | 29},  // CTRL+A
      {26 << 8 | '@', kGrphBit, 0x800 | 26},    // GRPH+@
      {keys::kF1 << 8, kShiftBit | kCtrlBit, 0x1100 | 0xF2},
      {keys::kEsc << 8 | 0x1B, 0x02 | 0x04, 0},  // CAPS and kana bits are ignored
  };
  for (const Case& c : cases) {
    EXPECT_EQ(compose_key_code(c.key, c.shift), c.code) << std::hex << c.key;
  }
}

TEST(KeyCode, QuitKeyIsCtrlQOnly) {
  EXPECT_EQ(compose_key_code(16 << 8 | 0x11, kCtrlBit), kQuitKey);
  // 0x1000 for CTRL, 0x100 for SHIFT and key 16 (0x10) add up to 0x1110.
  EXPECT_EQ(compose_key_code(16 << 8 | 0x11, kCtrlBit | kShiftBit), 0x1110);
  EXPECT_NE(compose_key_code(16 << 8 | 'q', 0), kQuitKey);
}

}  // namespace
}  // namespace qx
