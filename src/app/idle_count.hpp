// The idle count: the minutes without a key, counted by the changes of the clock's minute at
// each drawing of the clock and started again with each drawing of the date (and by a key).
// Drawing reads the state; these are what the main loop, the start and the dispatcher call at
// those moments, then draw.
#pragma once

#include "dos/clock.hpp"

namespace qx {

struct Qx;

// At a drawing of the title row: `date_text` (MM/DD/YY) and the clock's minute of `now`, and
// no idle minutes.
void restart_idle_count(Qx& qx, const dos::DateTime& now);

// At a drawing of the clock: one idle minute more when the last digit of `now`'s minute is
// another than at the last count.
void count_idle_minute(Qx& qx, const dos::DateTime& now);

// The title and status area drawn, the count restarted.
void show_title_status(Qx& qx);
// The list drawn, its clock's minute counted.
void show_file_list(Qx& qx);
// The clock alone drawn at `now`, its minute counted.
void show_clock_only(Qx& qx, const dos::DateTime& now);

}  // namespace qx
