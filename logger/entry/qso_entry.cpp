#include "entry/qso_entry.h"

#include <algorithm>

#include "core/column_rule.h"
#include "core/entry_line.h"
#include "core/messages.h"
#include "contest/number_format.h"
#include "core/operating_time.h"
#include "entry/call_sign.h"
#include "entry/delete_last.h"
#include "entry/dupe_table.h"
#include "entry/edit_qso.h"
#include "entry/multipliers.h"

namespace qso {

namespace {

constexpr std::size_t kLongestExchange = 14;  // report and multiplier together

// The exchange a call history expects of the call when it has the `words`
// this question takes, else nothing.
std::string offeredExchange(Station& station, int words) {
  if (!station.expectedExchange || words == 0) return "";
  std::string expected = station.expectedExchange(station.state.callToLog);
  if (expected.empty() || std::count(expected.begin(), expected.end(), ' ') + 1 != words) return "";
  return expected;
}

// Asks for a missing part of the exchange.  With a call history, the
// question shows what the call sent before, and Enter alone takes it: the
// operator confirms it, it is never taken unasked.
void askExchange(Station& station, const std::string& question, int words) {
  ContestState& s = station.state;
  std::string offered = offeredExchange(station, words);
  station.screen.print(offered.empty() ? question + "? " : question + " [" + offered + "]? ");
  readEntryLine(station);
  if (offered.empty() || s.entryStatus == kStatusStop || !s.token.empty()) return;
  s.entryLine = offered;
  s.lineLength = static_cast<real>(offered.size());
  s.scanPosition = 1;
  nextToken(s);
}

// The report and the multiplier, each asked for while it is missing.
// False when a line read for them was aborted.
bool takeExchange(Station& station) {
  ContestState& s = station.state;
  Screen& screen = station.screen;
  for (;;) {
    if (!s.wholeExchange()) {
      for (;;) {
        s.report = s.token;
        if (s.entryStatus == kStatusStop) return false;
        if (!s.report.empty()) break;
        askExchange(station, "REPORT (OR FULL EXCH)", 2);
      }
      nextToken(s);
    }
    for (;;) {
      s.multiplier = s.token;
      if (s.entryStatus == kStatusStop) return false;
      if (!s.multiplier.empty()) break;
      askExchange(station, "MULTIPLIER", s.wholeExchange() ? 1 : 0);
    }
    if (s.report.size() + s.multiplier.size() <= kLongestExchange) return true;
    screen.bell();
    screen.line("EXCHANGE EXCEEDS 14 CHARACTERS");
    screen.line();
    s.token.clear();
  }
}

// The UTC time from the clock, the line, or one question.  False when the
// line read for it was aborted.
bool takeTime(Station& station) {
  ContestState& s = station.state;
  if (s.clockInUse()) {
    readClock(station);
    return true;
  }
  nextToken(s);
  s.currentTime = s.token;
  if (!s.currentTime.empty()) return true;
  station.screen.print("UTC? ");
  readEntryLine(station);
  s.currentTime = s.token;
  return s.entryStatus != kStatusStop;
}

// A team's dupe: the call is on a sheet of this name in another
// position's log.  The banner, then who logged it.
bool showWorkedElsewhere(Station& station) {
  const ContestState& s = station.state;
  if (!station.otherLogs) return false;
  std::optional<OtherQso> other = station.otherLogs->workedOn(s.bandName[s.sheet()], s.packedCall);
  if (!other) return false;
  showDupeBanner(station);
  station.screen.line(" WORKED BY " + other->position + " AS QSO #" + formatNumber(other->qso) + "AT " + other->time);
  return true;
}

void refuseQso(Station& station, const char* message) {
  station.screen.print(message);
  station.screen.bellLine();
}

}  // namespace

void logQso(Station& station, ContestLog& log) {
  ContestState& s = station.state;
  Screen& screen = station.screen;
  s.checkedCall = s.callToLog = s.token;
  s.newMultiplierMark = kOldMultiplierMark;

  checkCall(s);
  switch (s.entryStatus) {
    case kStatusStop: showDupeBanner(station); return;
    case kStatusQuery: showNeededOn(station); return;
    case kStatusInvalid: rejectEntry(station); return;
    default: break;
  }
  if (showWorkedElsewhere(station)) return;
  // Known at once, so the operator types no exchange for nothing.
  if (!hasRoomToStore(s)) {
    refuseQso(station, "DUPE TABLE FULL. QSO NOT LOGGED.");
    return;
  }

  nextToken(s);
  if (s.token.empty()) screen.print(" -OK- ");
  if (!takeExchange(station)) return;
  if (!takeTime(station)) return;

  int sheet = s.sheet();
  // Refused before anything is stored, so no QSO is ever half-logged.
  if (!multiplierHasRoom(s, sheet, s.multiplier)) {
    refuseQso(station, "MULTIPLIER TABLE FULL. QSO NOT LOGGED.");
    return;
  }
  s.undoSlot = s.currentSlot;
  s.undoSheet = sheet;
  s.undoMultiplier = s.multiplier;
  storeCall(s);
  recordMultiplier(station, sheet, s.multiplier);
  if (s.hardCopy()) printLogLine(station);
  s.recordNumber = s.nextQsoNumber;
  writeLogRecord(station, log);
  s.sheetQsoCount[sheet] += 1;
  s.nextQsoNumber += 1;
}

void showNeededOn(Station& station) {
  ContestState& s = station.state;
  Screen& screen = station.screen;
  screen.line();
  screen.at(2, s.callToLog + " NEEDED ON:");
  screen.line();
  for (int p = 1; p <= s.sheets(); ++p) {
    s.currentSlot = static_cast<int16>(headSlot(s, p));
    findCall(s);
    if (s.entryStatus == kStatusStop) continue;
    if (station.otherLogs && station.otherLogs->workedOn(s.bandName[p], s.packedCall)) continue;
    if (p == s.sheet()) screen.at(10, "* ");
    else screen.at(11, " ");
    screen.line(s.bandName[p]);
  }
  screen.line();
}

void printLogLine(Station& station) {
  const ContestState& s = station.state;
  LineComposer line;
  line.at(1, formatReal(s.nextQsoNumber))
      .at(6, s.currentDate)
      .at(17, s.currentTime)
      .at(24, s.bandName[s.sheet()])
      .at(30, s.currentMode)
      .at(36, s.callToLog)
      .at(48, s.report + " " + s.multiplier)
      .at(60, s.newMultiplierMark)
      .end();
  station.print(line.take());
}

void writeLogRecord(Station& station, ContestLog& log) {
  const ContestState& s = station.state;
  station.screen.line("...LOGGING");
  QsoRecord record;
  record.date = recordDate(s.currentDate);
  record.time = s.currentTime;
  record.call = s.callToLog;
  record.band = s.bandName[s.sheet()];
  record.mode = s.currentMode;
  record.exchange = exchangeText(s.report, s.newMultiplierMark, s.multiplier);
  QsoCompanion companion;
  companion.sheet = s.sheet();
  companion.report = s.wholeExchange() ? std::string() : s.report;
  companion.multiplier = s.multiplier;
  companion.frequencyHz = s.radioFrequencyHz;
  log.writeQso(static_cast<int>(s.recordNumber), record, companion);
}

void addEntryCommands(CommandTable& table, Station& station, ContestLog& log) {
  table.add("X", [&station] { deleteLastQso(station); });
  table.add("EDIT", [&station, &log] { editQso(station, log); });
  table.callEntry = [&station, &log] { logQso(station, log); };
}

}  // namespace qso
