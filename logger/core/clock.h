// The system clock, read as UTC: a contest log is kept in UTC.  Beside it,
// the steady time that freshness, beats and flush timing are measured in,
// so that a test sets both instead of waiting.
#pragma once

#include <chrono>
#include <string>

namespace qso {

struct ClockReading {
  int year = 0, month = 0, day = 0;
  int hour = 0, minute = 0, second = 0;
};

// A moment of steady time: only the span between two means anything.
using SteadyMoment = std::chrono::steady_clock::time_point;

class Clock {
 public:
  virtual ~Clock() = default;
  virtual ClockReading now() = 0;
  // Steady time, never set back; may be read from any thread.
  virtual SteadyMoment steadyNow() { return std::chrono::steady_clock::now(); }
};

class SystemClock : public Clock {
 public:
  ClockReading now() override;
};

// "MM-DD-YYYY" and "HHMM".
std::string clockDate(const ClockReading& reading);
std::string clockTime(const ClockReading& reading);

// The date as the 8-character record field keeps it: the clock's form
// MM-DD-YYYY becomes MM-DD-YY so the year stays right; a typed date is
// at most 8 characters and is kept as it is.
std::string recordDate(const std::string& currentDate);

}  // namespace qso
