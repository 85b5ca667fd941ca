// Host times as DOS date and time words (local time, seconds halved).
#pragma once

#include <cstdint>
#include <ctime>

namespace qx::dos::host {

struct DosStamp {
  std::uint16_t date = 0x21;  // 1980-01-01
  std::uint16_t time = 0;
};

// Local time of `t`, clamped to 1980-01-01 00:00:00 .. 2107-12-31 23:59:58.
DosStamp pack_time(std::time_t t);
// The host time of DOS words read as local time.
std::time_t unpack_time(DosStamp stamp);

}  // namespace qx::dos::host
