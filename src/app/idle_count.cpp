/*
 * Holds the date text, the last minute digit and the idle minutes in step with what is on screen.
 * The count and the date are updated before each drawing, so a drawing shows the values of its own
 * moment.
 */
#include "app/idle_count.hpp"

#include <cstdint>
#include <cstdio>
#include <limits>

#include "core/qx.hpp"
#include "screen/file_list.hpp"
#include "screen/title_status.hpp"

namespace qx {
namespace {

// Two decimal digits of a date or time field.
unsigned two_digits(int value) { return static_cast<unsigned>((value % 100 + 100) % 100); }

char minute_digit(const dos::DateTime& now) {
  return static_cast<char>('0' + two_digits(now.minute) % 10);
}

}  // namespace

void restart_idle_count(Qx& qx, const dos::DateTime& now) {
  std::snprintf(qx.date_text, sizeof qx.date_text, "%02u/%02u/%02u", two_digits(now.month),
                two_digits(now.day), two_digits(now.year));
  qx.last_minute_digit = minute_digit(now);
  qx.idle_minutes = 0;
}

void count_idle_minute(Qx& qx, const dos::DateTime& now) {
  const char digit = minute_digit(now);
  // Only a changed digit counts: 12:09 to 12:10 goes from 9 to 0 and adds one, while a jump of
  // exactly ten minutes adds none.
  if (digit == qx.last_minute_digit) return;
  qx.last_minute_digit = digit;
  // The count stops at 32767.
  if (qx.idle_minutes < std::numeric_limits<std::int16_t>::max()) ++qx.idle_minutes;
}

void show_title_status(Qx& qx) {
  restart_idle_count(qx, qx.clock.now());
  draw_title_status(qx);
}

void show_file_list(Qx& qx) {
  count_idle_minute(qx, qx.clock.now());
  draw_file_list(qx);
}

void show_clock_only(Qx& qx, const dos::DateTime& now) {
  count_idle_minute(qx, now);
  draw_clock_only(qx, now);
}

}  // namespace qx
