/*
 * Paces a one-line display by the time since construction: step() counts its calls, looks at the
 * clock on some of them, and reads keys and redraws only past the first half second. draw() opens
 * the line below the current one and remembers the column, which hide() needs to return there.
 * Once ESC is seen, step() keeps answering true without touching the console.
 */
#include "fileops/progress.hpp"

#include "console/keyboard_layout.hpp"
#include "core/messages.hpp"
#include "core/qx.hpp"

namespace qx {
namespace {

constexpr long kShowAfterMs = 500;
constexpr long kRedrawMs = 200;
constexpr long kDayMs = 24L * 3600 * 1000;
constexpr std::uint16_t kEscKey = keys::kEsc << 8 | 0x1B;

long ms_of_day(const dos::DateTime& t) {
  return ((t.hour * 60L + t.minute) * 60 + t.second) * 1000 + t.millisecond;
}

unsigned long kb(std::uint64_t bytes) { return static_cast<unsigned long>(bytes / 1000); }

}  // namespace

// A `check_every` of 0 becomes 1, since step() takes a remainder by it.
Progress::Progress(Qx& qx, ProgressKind kind, unsigned check_every)
    : qx_(qx),
      kind_(kind),
      check_every_(check_every == 0 ? 1 : check_every),
      start_ms_(ms_of_day(qx.clock.now())) {}

// The clock gives a time of day, so midnight makes the difference negative: from 86,399,900 to 400
// it is -86,399,500, and adding a day gives 500 ms.
long Progress::elapsed_ms() const {
  return ((ms_of_day(qx_.clock.now()) - start_ms_) % kDayMs + kDayMs) % kDayMs;
}

bool Progress::step(std::uint64_t done, std::uint64_t total) {
  if (stopped_) return true;
  if (++steps_ % check_every_ != 0) return false;
  const long elapsed = elapsed_ms();
  if (elapsed < kShowAfterMs) return false;
  // Keys typed during long work are read here: ESC stops it, others are dropped.
  for (std::uint16_t key = qx_.con.poll_key(0); key != 0; key = qx_.con.poll_key(0)) {
    if (key == kEscKey) {
      stopped_ = true;
      hide();
      return true;
    }
  }
  if (drawn_ms_ < 0 || elapsed - drawn_ms_ >= kRedrawMs) {
    drawn_ms_ = elapsed;
    draw(done, total);
  }
  return false;
}

void Progress::draw(std::uint64_t done, std::uint64_t total) {
  Console& con = qx_.con;
  if (!shown_) {
    // Only the column is kept: hide() goes one row up from wherever the line is, which holds even
    // if the line break scrolls.
    saved_column_ = con.where_x();
    con.put_string("\r\n");
    shown_ = true;
  } else {
    con.put_string("\r");
  }
  switch (kind_) {
    case ProgressKind::copy:
      con.print_formatted(msg::kFmtCopyProgress, kb(done), kb(total));
      break;
    case ProgressKind::remove:
      con.print_formatted(msg::kFmtRemoveProgress, static_cast<unsigned long>(done));
      break;
    case ProgressKind::measure:
      con.print_formatted(msg::kFmtMeasureProgress, static_cast<unsigned long>(done), kb(total));
      break;
  }
  con.clear_to_eol();
  con.flush();
}

void Progress::hide() {
  if (!shown_) return;
  Console& con = qx_.con;
  con.put_string("\r");
  con.clear_to_eol();
  // The line was opened below the last message: back to where that message ended.
  con.goto_xy(saved_column_, con.where_y() - 1);
  shown_ = false;
}

}  // namespace qx
