// The 16-bit CRC that an LZH archive keeps of each member's data (polynomial 0xA001, reflected,
// starting at 0).
#pragma once

#include <array>
#include <cstdint>
#include <span>

namespace qxlha {

namespace crc16_detail {
constexpr std::array<std::uint16_t, 256> make_table() {
  std::array<std::uint16_t, 256> table{};
  for (unsigned i = 0; i < 256; ++i) {
    unsigned crc = i;
    for (int bit = 0; bit < 8; ++bit) crc = crc & 1 ? (crc >> 1) ^ 0xA001 : crc >> 1;
    table[i] = static_cast<std::uint16_t>(crc);
  }
  return table;
}
inline constexpr std::array<std::uint16_t, 256> kTable = make_table();
}  // namespace crc16_detail

class Crc16 {
 public:
  void add(std::span<const unsigned char> bytes) {
    for (unsigned char b : bytes) {
      crc_ = static_cast<std::uint16_t>(crc_ >> 8 ^ crc16_detail::kTable[(crc_ ^ b) & 0xFF]);
    }
  }
  std::uint16_t value() const { return crc_; }

 private:
  std::uint16_t crc_ = 0;
};

}  // namespace qxlha
