// The saver's pseudo-random numbers, 0 to 32767. The generator is never seeded: every start
// runs the same sequence.
#pragma once

#include <cstdint>

namespace qx::saver {

inline constexpr int kRandomMax = 32767;

class Random {
 public:
  int next();

 private:
  std::uint32_t state_ = 1;
};

}  // namespace qx::saver
