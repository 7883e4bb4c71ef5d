#include "merged/merged_log.h"

#include <algorithm>
#include <set>
#include <tuple>

#include "export/formats/log_date.h"
#include "export/formats/text_cleanup.h"

namespace qso {

std::vector<std::string> positionsOf(const MergedLog& log) {
  std::set<std::string> names;
  for (const MergedQso& q : log.qsos) names.insert(q.logged.position);
  return {names.begin(), names.end()};
}

std::vector<std::string> sheetsOf(const MergedLog& log) {
  std::vector<std::string> sheets;
  auto add = [&sheets](const std::string& name) {
    if (std::find(sheets.begin(), sheets.end(), name) == sheets.end()) sheets.push_back(name);
  };
  if (log.setup)
    for (const team::TeamSetup::Sheet& sheet : log.setup->sheets) add(sheet.name);
  for (const MergedQso& q : log.qsos)
    if (q.sheet) add(*q.sheet);
  return sheets;
}

team::TeamScore mergedScore(const MergedLog& log, const team::TeamSetup& setup) {
  team::TeamLog team;
  for (const MergedQso& q : log.qsos) {
    const LoggedQso& l = q.logged;
    team::TeamEvent event;
    event.kind = team::EventKind::qso;
    event.position = l.position;
    event.qso = l.number;
    event.revision = 1;
    event.fields = {l.date, l.time, l.call, q.sheet.value_or(l.band), l.mode, l.report, l.multiplier, l.frequencyHz};
    team.apply(event, true);
  }
  return team.score(setup);
}

std::string operatorCalls(const std::vector<std::string>& positions) {
  // A call: a prefix of up to three, its digit, and a suffix ending in a letter.
  auto isCall = [](const std::string& name) {
    std::size_t digit = name.find_last_of("0123456789");
    if (digit == std::string::npos || digit == 0 || digit > 3 || digit + 1 == name.size()) return false;
    if (name.find_first_of("ABCDEFGHIJKLMNOPQRSTUVWXYZ") > digit) return false;  // a prefix of digits only
    for (std::size_t i = digit + 1; i < name.size(); ++i)
      if (name[i] < 'A' || name[i] > 'Z') return false;
    return name.size() - digit - 1 <= 4;
  };
  std::string calls;
  for (const std::string& name : positions)
    if (isCall(name)) calls += (calls.empty() ? "" : " ") + name;
  return calls;
}

void putInTeamOrder(std::vector<ExportQso>& qsos) {
  std::sort(qsos.begin(), qsos.end(), [](const ExportQso& a, const ExportQso& b) {
    return std::tie(a.date.year, a.date.month, a.date.day, a.time, a.position, a.number) <
           std::tie(b.date.year, b.date.month, b.date.day, b.time, b.position, b.number);
  });
}

MergedQso mergedQsoOf(const team::TeamLogEntry& entry) {
  const team::QsoFields& f = entry.fields;
  MergedQso q;
  LoggedQso& l = q.logged;
  l.number = entry.qso;
  l.position = entry.position;
  l.date = trimmed(f.date);
  l.time = trimmed(f.time);
  l.call = trimmed(f.call);
  l.band = trimmed(f.sheet);
  l.mode = trimmed(f.mode);
  l.readDate = readLogDate(l.date);
  l.readTime = readLogTime(l.time);
  l.report = trimmed(f.report);
  l.multiplier = trimmed(f.multiplier);
  l.frequencyHz = f.frequencyHz;
  q.sheet = l.band;
  return q;
}

}  // namespace qso
