#include "export/formats/log_date.h"

#include <cctype>
#include <cstdio>
#include <vector>

#include "export/formats/text_cleanup.h"

namespace qso {
namespace {

bool allDigits(std::string_view text) {
  if (text.empty()) return false;
  for (char c : text)
    if (!std::isdigit(static_cast<unsigned char>(c))) return false;
  return true;
}

int daysIn(int month, int year) {
  static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  return month == 2 && leap ? 29 : kDays[month - 1];
}

}  // namespace

std::optional<LogDate> readLogDate(std::string_view text) {
  std::string date = trimmed(text);
  std::vector<std::string> parts(1);
  for (char c : date) {
    if (c == '/' || c == '-' || c == '.') parts.emplace_back();
    else parts.back() += c;
  }
  if (parts.size() != 3) return std::nullopt;
  for (const std::string& part : parts)
    if (!allDigits(part)) return std::nullopt;
  if (parts[0].size() > 2 || parts[1].size() > 2) return std::nullopt;
  LogDate result{std::stoi(parts[2]), std::stoi(parts[0]), std::stoi(parts[1])};
  if (parts[2].size() == 2) result.year += result.year < 50 ? 2000 : 1900;
  else if (parts[2].size() != 4) return std::nullopt;
  if (result.month < 1 || result.month > 12) return std::nullopt;
  if (result.day < 1 || result.day > daysIn(result.month, result.year)) return std::nullopt;
  return result;
}

std::optional<std::string> readLogTime(std::string_view text) {
  std::string time = trimmed(text);
  if (time.size() != 4 || !allDigits(time)) return std::nullopt;
  int hours = std::stoi(time.substr(0, 2));
  int minutes = std::stoi(time.substr(2));
  if (hours > 23 || minutes > 59) return std::nullopt;
  return time;
}

LogDate nextDay(const LogDate& date) {
  LogDate next = date;
  if (++next.day > daysIn(next.month, next.year)) {
    next.day = 1;
    if (++next.month > 12) {
      next.month = 1;
      ++next.year;
    }
  }
  return next;
}

std::string isoDate(const LogDate& date) {
  char text[16];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d", date.year, date.month, date.day);
  return text;
}

std::string compactDate(const LogDate& date) {
  char text[16];
  std::snprintf(text, sizeof text, "%04d%02d%02d", date.year, date.month, date.day);
  return text;
}

}  // namespace qso
