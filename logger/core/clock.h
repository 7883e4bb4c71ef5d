// The system clock, read as UTC: a contest log is kept in UTC.
#pragma once

#include <string>

namespace qso {

struct ClockReading {
  int year = 0, month = 0, day = 0;
  int hour = 0, minute = 0, second = 0;
};

class Clock {
 public:
  virtual ~Clock() = default;
  virtual ClockReading now() = 0;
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
