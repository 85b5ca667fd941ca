// The host's local time, milliseconds included.
#pragma once

#include "dos/clock.hpp"

namespace qx::dos {

class HostClock : public Clock {
 public:
  DateTime now() override;
};

}  // namespace qx::dos
