// A clock for tests that reads what it is set to.  Its steady time runs as
// the real one until a test sets it; from then on it moves only when the
// test moves it.
#pragma once

#include <mutex>
#include <optional>

#include "core/clock.h"

namespace qso {

class FixedClock : public Clock {
 public:
  explicit FixedClock(ClockReading reading = {}) : reading_(reading) {}
  void set(ClockReading reading) { reading_ = reading; }
  ClockReading now() override { return reading_; }

  SteadyMoment steadyNow() override {
    std::lock_guard lock(steadyMutex_);
    return steady_ ? *steady_ : Clock::steadyNow();
  }
  // Holds steady time where it is now (the first call), then moves it on.
  void advanceSteady(std::chrono::milliseconds by) {
    std::lock_guard lock(steadyMutex_);
    steady_ = (steady_ ? *steady_ : Clock::steadyNow()) + by;
  }

 private:
  ClockReading reading_;
  std::mutex steadyMutex_;  // a link's thread may read steady time
  std::optional<SteadyMoment> steady_;
};

}  // namespace qso
