/*
 * Converts between host times and packed DOS date and time words, in local time both ways.
 */
#include "dos/host/dos_time.hpp"

namespace qx::dos::host {
namespace {

constexpr DosStamp kEarliest{0x21, 0};  // 1980-01-01 00:00:00
constexpr DosStamp kLatest{(127 << 9) | (12 << 5) | 31,
                           (23 << 11) | (59 << 5) | 29};  // 2107-12-31 23:59:58

}  // namespace

DosStamp pack_time(std::time_t t) {
  std::tm tm{};
  // localtime_r fails when the year does not fit, so the sign picks the end to clamp to.
  if (localtime_r(&t, &tm) == nullptr) return t < 0 ? kEarliest : kLatest;
  int year = tm.tm_year + 1900;
  if (year < 1980) return kEarliest;
  if (year > 2107) return kLatest;
  DosStamp s;
  // 2024-03-15 13:45:31 gives date 0x586F (44, 3, 15) and time 0x6DAF (13, 45, 15).
  s.date = static_cast<std::uint16_t>(((year - 1980) << 9) | ((tm.tm_mon + 1) << 5) | tm.tm_mday);
  s.time = static_cast<std::uint16_t>((tm.tm_hour << 11) | (tm.tm_min << 5) | (tm.tm_sec / 2));
  return s;
}

std::time_t unpack_time(DosStamp stamp) {
  std::tm tm{};
  tm.tm_year = (stamp.date >> 9) + 80;
  tm.tm_mon = ((stamp.date >> 5) & 0x0F) - 1;
  tm.tm_mday = stamp.date & 0x1F;
  tm.tm_hour = stamp.time >> 11;
  tm.tm_min = (stamp.time >> 5) & 0x3F;
  tm.tm_sec = (stamp.time & 0x1F) * 2;
  // Lets mktime work out whether daylight saving time applies.
  tm.tm_isdst = -1;
  return mktime(&tm);
}

}  // namespace qx::dos::host
