#include "saver/saver.hpp"

#include <algorithm>

#include "saver/random.hpp"
#include "saver/saver_messages.hpp"
#include "saver/time_text.hpp"

namespace qx::saver {
namespace {

constexpr char kWhite[] = "\x1b[37m";
constexpr char kTimeLine[] = "\x1b[%im\x1b[%iCTime:%s\r\n\r\n\r\n";
constexpr char kResetAttributes[] = "\x1b[0m";
constexpr int kHiddenCursor = 0;
constexpr int kBlockCursor = 1;

struct SaverState {
  TimeText time{};
  std::uint16_t colour = kFirstColour;
  // The seconds digit of the last line printed; no digit before the first, which is so
  // printed at once.
  char last_second = '\0';
  bool key_line_was_shown = false;
  Random random;
};

void start(Console& con, SaverState& s) {
  s.key_line_was_shown = con.function_key_line_shown();
  if (s.key_line_was_shown) con.hide_function_key_line();
  con.set_cursor_shape(kHiddenCursor);
  con.put_string(kWhite);
  con.put_string(msg::kBanner);
}

int ms_to_next_second(const dos::DateTime& now) {
  return std::clamp(1000 - now.millisecond, 1, 1000);
}

// One pass without a key: a time line when the second has changed since the last one.
// Returns how long the next poll waits.
int step(Console& con, dos::Clock& clock, SaverState& s) {
  const dos::DateTime now = clock.now();
  s.time = make_time_text(now);
  if (s.time[kSecondsDigit] != s.last_second) {
    s.last_second = s.time[kSecondsDigit];
    con.print_formatted(kTimeLine, s.colour, column_offset(s.random.next()), s.time.data());
    s.colour = next_colour(s.colour);
  }
  return ms_to_next_second(now);
}

void finish(Console& con, const SaverState& s) {
  con.set_cursor_shape(kBlockCursor);
  if (s.key_line_was_shown) con.show_function_key_line();
  con.put_string(kResetAttributes);
}

}  // namespace

std::uint16_t next_colour(std::uint16_t colour) {
  ++colour;
  return colour > kLastColour ? kFirstColour : colour;
}

int column_offset(int r) {
  return static_cast<int>(static_cast<std::int32_t>(r) * 63 / (kRandomMax + 1)) + 1;
}

void run_saver(Console& con, dos::Clock& clock) {
  SaverState s;
  start(con, s);
  int wait_ms = 0;  // a key already waiting ends the saver before the first line
  while (con.poll_key(wait_ms) == 0) wait_ms = step(con, clock, s);
  finish(con, s);
}

}  // namespace qx::saver
