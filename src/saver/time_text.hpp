// The time text of a time line: hh:mm:ss, each field two decimal digits.
#pragma once

#include <array>

#include "dos/clock.hpp"

namespace qx::saver {

using TimeText = std::array<char, 9>;    // 8 characters and a NUL
inline constexpr int kSecondsDigit = 7;  // the units digit of the seconds

// Hours, minutes and seconds of `time`; the milliseconds are ignored.
TimeText make_time_text(const dos::DateTime& time);

}  // namespace qx::saver
