// A clock for tests that reads what it is set to.
#pragma once

#include "core/clock.h"

namespace qso {

class FixedClock : public Clock {
 public:
  explicit FixedClock(ClockReading reading = {}) : reading_(reading) {}
  void set(ClockReading reading) { reading_ = reading; }
  ClockReading now() override { return reading_; }

 private:
  ClockReading reading_;
};

}  // namespace qso
