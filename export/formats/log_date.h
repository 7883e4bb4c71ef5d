// Reading the dates and times of the contest log.  Dates are typed by the
// operator (usually MM/DD/YY) or come from the clock (MM-DD-YY).
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace qso {

struct LogDate {
  int year = 0, month = 0, day = 0;
  bool operator==(const LogDate&) const = default;
};

// Month, day and year joined by "/", "-" or "."; a two-digit year lies in
// 1950-2049.  Nothing when it is no real calendar date.
std::optional<LogDate> readLogDate(std::string_view text);

// Four digits HHMM of a real time of day.
std::optional<std::string> readLogTime(std::string_view text);

// The calendar day after `date`.
LogDate nextDay(const LogDate& date);

std::string isoDate(const LogDate& date);      // yyyy-mm-dd
std::string compactDate(const LogDate& date);  // yyyymmdd

}  // namespace qso
