#include "saver/random.hpp"

namespace qx::saver {

// A linear congruential step modulo 2^32; the high bits are the better ones, so the result is
// taken from bits 16-30.
int Random::next() {
  state_ = state_ * 1103515245u + 12345u;
  return static_cast<int>((state_ >> 16) & kRandomMax);
}

}  // namespace qx::saver
