#include "clock.h"

#include <cctype>
#include <cstdio>
#include <ctime>

namespace qso {

ClockReading SystemClock::now() {
  std::time_t seconds = std::time(nullptr);
  std::tm utc{};
  gmtime_r(&seconds, &utc);
  return {utc.tm_year + 1900, utc.tm_mon + 1, utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec};
}

std::string clockDate(const ClockReading& r) {
  char text[32];
  std::snprintf(text, sizeof text, "%02d-%02d-%04d", r.month % 100, r.day % 100, r.year % 10000);
  return text;
}

std::string clockTime(const ClockReading& r) {
  char text[16];
  std::snprintf(text, sizeof text, "%02d%02d", r.hour % 100, r.minute % 100);
  return text;
}

std::string recordDate(const std::string& date) {
  bool clockForm = date.size() == 10 && date[2] == '-' && date[5] == '-';
  for (std::size_t i : {0, 1, 3, 4, 6, 7, 8, 9})
    clockForm = clockForm && std::isdigit(static_cast<unsigned char>(date[i]));
  return clockForm ? date.substr(0, 6) + date.substr(8, 2) : date;
}

}  // namespace qso
