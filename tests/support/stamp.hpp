// DOS date and time words for the files of a test's tree.
#pragma once

#include <cstdint>

namespace qx::test {

// A DOS date and time word pair.
struct Stamp {
  std::uint16_t date, time;
};
constexpr Stamp stamp(int year, int month, int day, int hour = 12, int minute = 0) {
  return {static_cast<std::uint16_t>((year - 1980) << 9 | month << 5 | day),
          static_cast<std::uint16_t>(hour << 11 | minute << 5)};
}

}  // namespace qx::test
