// Key codes as the main loop composes them from the keyboard: the scan code in bits 0-7 (scan
// codes from 0x60 on folded to 0xF0 plus their low four bits: STOP 0xF0, COPY 0xF1, f1-f10
// 0xF2-0xFB), SHIFT 0x100, GRPH 0x800, CTRL 0x1000. CAPS and kana are ignored.
#pragma once

#include <cstdint>

#include "console/console.hpp"
#include "core/state.hpp"

namespace qx {

inline constexpr std::uint16_t kQuitKey = kCtrlKeyBit | 0x10;  // CTRL and the Q key

constexpr std::uint16_t shift_bits(std::uint8_t shift) {
  std::uint16_t bits = 0;
  if (shift & kShiftBit) bits |= kShiftKeyBit;
  if (shift & kGrphBit) bits |= kGrphKeyBit;
  if (shift & kCtrlBit) bits |= kCtrlKeyBit;
  return bits;
}

// `key` as the keyboard gives it (scan code << 8 | character), `shift` as shift_state does.
constexpr std::uint16_t compose_key_code(std::uint16_t key, std::uint8_t shift) {
  std::uint16_t scan = key >> 8;
  if (scan >= 0x60) scan = static_cast<std::uint16_t>(0xF0 | (scan & 0x0F));
  return static_cast<std::uint16_t>(scan | shift_bits(shift));
}

static_assert(compose_key_code(0x6000, 0) == 0xF0);
static_assert(compose_key_code(0x1011, kCtrlBit) == kQuitKey);

}  // namespace qx
