#include "cabrillo_log.h"

#include <algorithm>

namespace qso {
namespace {

constexpr std::size_t kFrequencyWidth = 5;
constexpr std::size_t kCallWidth = 13;
// Unmistakably not a value, so that the sponsor's checker refuses the line
// until the operator mends it (the export warns of each one).
constexpr const char* kUnreadDate = "\?\?\?\?-\?\?-\?\?";
constexpr const char* kUnreadTime = "????";

std::string padded(std::string text, std::size_t width) {
  if (text.size() < width) text.append(width - text.size(), ' ');
  return text;
}

void tag(std::string& file, const std::string& name, const std::string& value) {
  file += name + ":" + (value.empty() ? "" : " " + value) + "\r\n";
}

}  // namespace

std::string composeCabrillo(const ExportStation& station, const std::vector<ExportQso>& qsos) {
  std::string file;
  tag(file, "START-OF-LOG", "3.0");
  tag(file, "CREATED-BY", std::string(kProgramName) + " " + kProgramVersion);
  tag(file, "CALLSIGN", station.callsign);
  tag(file, "CONTEST", station.contest);
  tag(file, "CATEGORY-OPERATOR", station.categoryOperator);
  tag(file, "CATEGORY-BAND", station.categoryBand);
  tag(file, "CATEGORY-MODE", station.categoryMode);
  tag(file, "CATEGORY-POWER", station.categoryPower);
  tag(file, "CLAIMED-SCORE", station.claimedScore);

  std::size_t sentWidth = 0, reportWidth = 0;
  for (const ExportQso& q : qsos) {
    sentWidth = std::max(sentWidth, q.sentExchange.size());
    reportWidth = std::max(reportWidth, q.logged.report.size());
  }
  for (const ExportQso& q : qsos) {
    const LoggedQso& l = q.logged;
    std::string frequency = q.band.cabrilloFrequency;
    std::string line = "QSO: " + std::string(kFrequencyWidth - std::min(kFrequencyWidth, frequency.size()), ' ') +
                       frequency + " " + q.mode.cabrillo + " " + (l.readDate ? isoDate(*l.readDate) : kUnreadDate) +
                       " " + (l.readTime ? *l.readTime : kUnreadTime) + " " + padded(station.callsign, kCallWidth) +
                       " " + padded(q.sentExchange, sentWidth) + " " + padded(l.call, kCallWidth) + " ";
    if (reportWidth > 0) line += padded(l.report, reportWidth) + " ";
    line += l.multiplier;
    line.erase(line.find_last_not_of(' ') + 1);
    file += line + "\r\n";
  }
  tag(file, "END-OF-LOG", "");
  return file;
}

}  // namespace qso
