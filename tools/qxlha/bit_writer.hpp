// Bits written most significant first into bytes, as LZH packed data holds them.
#pragma once

#include <cstdint>
#include <vector>

namespace qxlha {

class BitWriter {
 public:
  // Appends the low `count` bits of `value` (count at most 24).
  void put(unsigned count, std::uint32_t value) {
    if (count == 0) return;
    bits_ = bits_ << count | (value & ((1u << count) - 1));
    pending_ += count;
    while (pending_ >= 8) {
      pending_ -= 8;
      bytes_.push_back(static_cast<unsigned char>(bits_ >> pending_));
    }
    bits_ &= (1u << pending_) - 1;
  }
  // Pads the last byte with zero bits.
  void flush() {
    if (pending_ > 0) put(8 - pending_, 0);
  }
  std::vector<unsigned char>& bytes() { return bytes_; }

 private:
  std::vector<unsigned char> bytes_;
  std::uint32_t bits_ = 0;
  unsigned pending_ = 0;
};

}  // namespace qxlha
