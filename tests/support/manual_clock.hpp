// A clock that tests set and advance by hand.
#pragma once

#include "dos/clock.hpp"

namespace qx::test {

class ManualClock : public dos::Clock {
 public:
  explicit ManualClock(dos::DateTime start = {2026, 12, 20, 10, 0, 0, 0}) : now_(start) {}
  dos::DateTime now() override { return now_; }
  void set(dos::DateTime t) { now_ = t; }
  // Advances by `ms` milliseconds within the day (dates do not roll over).
  void advance_ms(long ms) {
    long total =
        ((now_.hour * 60L + now_.minute) * 60 + now_.second) * 1000 + now_.millisecond + ms;
    total %= 24L * 3600 * 1000;
    now_.millisecond = static_cast<int>(total % 1000);
    total /= 1000;
    now_.second = static_cast<int>(total % 60);
    total /= 60;
    now_.minute = static_cast<int>(total % 60);
    now_.hour = static_cast<int>(total / 60);
  }

 private:
  dos::DateTime now_;
};

}  // namespace qx::test
