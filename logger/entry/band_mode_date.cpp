#include "entry/band_mode_date.h"

#include "console/column_rule.h"
#include "core/entry_line.h"
#include "core/operating_time.h"
#include "entry/status_display.h"

namespace qso {
namespace {

constexpr std::size_t kMaxModeLength = 3;
constexpr std::size_t kMaxTypedDateLength = 8;  // the record's date field

// The mode from `token` on: a word already typed, else the question.
void takeMode(Station& station) {
  ContestState& s = station.state;
  Screen& screen = station.screen;
  for (;;) {
    if (s.token.empty()) {
      screen.line();
      s.token = screen.ask("WHAT IS THE MODE ");
    }
    if (s.token.size() <= kMaxModeLength) break;
    screen.print("INVALID MODE. 3 CHARACTERS MAX.");
    screen.bellLine();
    s.token.clear();
  }
  s.currentMode = s.token;
}

}  // namespace

void changeBand(Station& station) {
  ContestState& s = station.state;
  Screen& screen = station.screen;
  nextToken(s);
  if (s.sheets() == 1) return;
  int p = 0;
  for (;;) {
    if (s.token.empty()) {
      screen.line();
      s.token = screen.ask("WHAT BAND (LOG SHEET) DO YOU WANT ");
    }
    p = sheetNamed(s, s.token);
    if (p != 0) break;
    screen.print("NO SUCH LOG. VALID LOGS ARE:");
    screen.bellLine();
    for (int q = 1; q <= s.sheets(); ++q) {
      screen.at(5, s.bandName[q]);
      screen.line();
    }
    s.token.clear();
  }
  s.currentSheet = static_cast<real>(p);
  if (s.hardCopy()) printQsyLine(station);
  nextToken(s);
  if (!s.token.empty()) takeMode(station);
}

void changeMode(Station& station) {
  nextToken(station.state);
  takeMode(station);
}

void changeDate(Station& station) {
  ContestState& s = station.state;
  Screen& screen = station.screen;
  if (s.clockInUse()) {
    readClock(station);
    return;
  }
  nextToken(s);
  for (;;) {
    if (s.token.empty()) {
      screen.line();
      s.token = screen.ask("WHAT IS THE DATE (MM/DD/YY) ");
    }
    if (s.token.size() <= kMaxTypedDateLength) break;
    screen.print("DATE TOO LONG");
    screen.bellLine();
    s.token.clear();
  }
  s.currentDate = s.token;
}

void printContestHeader(Station& station) {
  const ContestState& s = station.state;
  LineComposer lines;
  lines.end().end();
  // Both labels are 9 wide, so the date lines up under the name.
  lines.at(5, "CONTEST: ").put(s.contestName).end();
  lines.at(5, "DATE:    ").put(s.contestDate).end();
  lines.end();
  station.print(lines.take());
}

void printQsyLine(Station& station) {
  const ContestState& s = station.state;
  LineComposer lines;
  lines.end();
  lines.at(5, "QSY TO: ").put(s.bandName[s.sheet()]).end();
  station.print(lines.take());
}

void addBandModeDateCommands(CommandTable& table, Station& station) {
  table.add("QSY", [&station] {
    changeBand(station);
    showStatus(station);
  });
  table.add("MODE", [&station] { changeMode(station); });
  table.add("DATE", [&station] { changeDate(station); });
}

}  // namespace qso
