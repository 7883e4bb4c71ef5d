#include "entry/edit_qso.h"

#include <cmath>
#include <optional>
#include <string>
#include <string_view>

#include "core/entry_line.h"
#include "core/messages.h"
#include "core/number_format.h"
#include "entry/call_sign.h"
#include "entry/dupe_table.h"
#include "entry/multipliers.h"

namespace qso {

namespace {

const std::string kDeleted = "*";

// The values of a record as the edit works on them.
struct QsoValues {
  std::string date, time, call, band, mode, report, multiplier;
};

// The n-th blank-separated token of a field (counted from 1), empty when
// there is none.
std::string tokenOf(std::string_view field, int n) {
  std::size_t end = 0;
  for (;;) {
    std::size_t begin = field.find_first_not_of(' ', end);
    if (begin == std::string_view::npos) return {};
    end = field.find(' ', begin);
    if (--n == 0) return std::string(field.substr(begin, end == std::string_view::npos ? end : end - begin));
    if (end == std::string_view::npos) return {};
  }
}

// The values of record n.  The log keeps a sheet's name cut to 5 and an
// exchange cut to 15: the sheet's whole name stands for the band when the
// record's sheet is known, and the exchange as typed, from the companion,
// for the cut one.
QsoValues valuesOf(const ContestState& s, const QsoRecord& record, const std::optional<QsoCompanion>& companion,
                   int sheet) {
  QsoValues v;
  v.date = tokenOf(record.date, 1);
  v.time = tokenOf(record.time, 1);
  v.call = tokenOf(record.call, 1);
  v.band = sheet != 0 ? s.bandName[sheet] : tokenOf(record.band, 1);
  v.mode = tokenOf(record.mode, 1);
  if (companion) {
    v.report = s.wholeExchange() ? std::string() : companion->report;
    v.multiplier = companion->multiplier;
  } else if (s.wholeExchange()) {
    v.multiplier = tokenOf(record.exchange, 2);  // behind the mark
  } else {
    v.report = tokenOf(record.exchange, 1);
    v.multiplier = tokenOf(record.exchange, 3);
  }
  return v;
}

void showItem(Screen& screen, std::string_view label, const std::string& value) {
  screen.at(5, label);
  screen.at(14, value);
}

// Asks for one item, showing its current value; an empty answer keeps it.
void editItem(Screen& screen, std::string_view label, std::string& value) {
  showItem(screen, label, value);
  std::string answer = screen.ask("");
  if (!answer.empty()) value = answer;
}

enum class Carried { done, dupeTableFull, multiplierTableFull };

// The tables' part of an edit.  On `done`, entryStatus tells whether the
// edit went through (kStatusNewHead, kStatusNewChain) or why not.
class ChangeCarrier {
 public:
  ChangeCarrier(Station& station, const QsoValues& read, QsoValues& edited)
      : station_(station), s_(station.state), read_(read), edited_(edited) {}

  Carried sameSheet(int sheet) {
    s_.currentSheet = static_cast<real>(sheet);
    if (edited_.call != read_.call) {
      if (Carried c = addNewCall(); c != Carried::done) return c;
      removeOldCall();
    }
    if (edited_.multiplier != read_.multiplier &&
        (s_.entryStatus == kStatusNewHead || s_.entryStatus == kStatusNewChain)) {
      removeOldMultiplier();
      return addNewMultiplier();
    }
    return Carried::done;
  }

  // Moves the call and the multiplier even when their text is unchanged.
  Carried move(int fromSheet, int toSheet) {
    s_.currentSheet = static_cast<real>(toSheet);
    if (Carried c = addNewCall(); c != Carried::done) return c;
    if (s_.entryStatus < kStatusNewHead) return Carried::done;
    s_.currentSheet = static_cast<real>(fromSheet);
    removeOldCall();
    removeOldMultiplier();
    s_.currentSheet = static_cast<real>(toSheet);
    return addNewMultiplier();
  }

 private:
  Carried addNewCall() {
    if (edited_.call == kDeleted) {
      edited_.multiplier = kDeleted;
      return Carried::done;
    }
    s_.checkedCall = edited_.call;
    checkCall(s_);
    if (s_.entryStatus != kStatusNewHead && s_.entryStatus != kStatusNewChain) return Carried::done;
    if (!storeCall(s_)) return Carried::dupeTableFull;
    s_.sheetQsoCount[s_.sheet()] += 1;
    return Carried::done;
  }

  void removeOldCall() {
    if (s_.entryStatus < kStatusNewHead || read_.call == kDeleted) return;
    s_.checkedCall = read_.call;
    checkCall(s_);
    if (s_.entryStatus == kStatusStop) markCallRemoved(s_);
    s_.sheetQsoCount[s_.sheet()] -= 1;
    s_.entryStatus = kStatusNewHead;
  }

  void removeOldMultiplier() {
    if (read_.multiplier != kDeleted) dropMultiplier(s_, s_.sheet(), read_.multiplier);
  }

  Carried addNewMultiplier() {
    if (edited_.multiplier == kDeleted) return Carried::done;
    if (!recordMultiplier(station_, s_.sheet(), edited_.multiplier)) return Carried::multiplierTableFull;
    return Carried::done;
  }

  Station& station_;
  ContestState& s_;
  const QsoValues& read_;
  QsoValues& edited_;
};

void refuseEdit(Screen& screen, std::string_view message) {
  screen.bell();
  screen.line(message);
}

}  // namespace

void editQso(Station& station, ContestLog& log) {
  ContestState& s = station.state;
  Screen& screen = station.screen;

  nextToken(s);
  std::string number = s.token;
  if (number.empty()) number = screen.ask("WHAT QSO# DO YOU WANT TO EDIT ");
  double n = std::floor(leadingNumber(number));
  if (!(n > 0 && n < s.nextQsoNumber)) {
    rejectQsoNumber(station);
    return;
  }
  int recordNumber = static_cast<int>(n);

  screen.clear();
  QsoRecord record = log.readQsoRecord(recordNumber);
  const std::optional<QsoCompanion> companion = log.readCompanion(recordNumber);
  // The sheet is told by the companion, or by the only sheet the band fits.
  const int recordSheet = log.recordSheet(recordNumber);
  const bool whole = s.wholeExchange();
  const QsoValues read = valuesOf(s, record, companion, recordSheet);
  screen.line();
  showItem(screen, "DATE:", read.date);
  screen.line();
  showItem(screen, "TIME:", read.time);
  screen.line();
  showItem(screen, "CALL:", read.call);
  screen.line();
  showItem(screen, "BAND:", read.band);
  screen.line();
  showItem(screen, "MODE:", read.mode);
  screen.line();
  if (!whole) {
    showItem(screen, "EXCHANGE:", read.report);
    screen.line();
  }
  showItem(screen, "M'PLIER:", read.multiplier);
  screen.line();

  screen.line();
  if (screen.ask("CHANGE THIS RECORD (Y/N) ") != "Y") {
    screen.clear();
    return;
  }

  // Without the record's sheet nothing can be taken off it; nothing is
  // changed, not even what X may take back.
  if (recordSheet == 0) {
    refuseEdit(screen, "INVALID BAND");
    return;
  }
  s.undoSlot = 0;
  const real sheetBefore = s.currentSheet;

  screen.line();
  screen.at(12, "INSTRUCTIONS");
  screen.line();
  screen.line();
  screen.line("HIT <CR> TO LEAVE AN ITEM UNCHANGED.");
  screen.line("TO CHANGE, ENTER NEW VALUE <CR>.");
  screen.line("TO DELETE THIS ENTRY, CHANGE CALL TO '*'.");
  screen.line();

  QsoValues edited = read;
  editItem(screen, "DATE:", edited.date);
  editItem(screen, "TIME:", edited.time);
  editItem(screen, "CALL:", edited.call);
  editItem(screen, "BAND:", edited.band);
  editItem(screen, "MODE:", edited.mode);
  if (!whole) editItem(screen, "EXCHANGE:", edited.report);
  for (;;) {
    showItem(screen, "M'PLIER:", read.multiplier);
    edited.multiplier = screen.ask("");
    if (!edited.multiplier.empty()) break;
    screen.line(" YOU MUST INPUT THE MULTIPLIER ");
  }
  const std::string mark = screen.ask("IS THIS A NEW MULTIPLIER") == "Y" ? "*     " : "-";

  screen.line("  " + edited.date + "  " + edited.time + "  " + edited.call + "  " + edited.band + "  " +
              edited.mode + "  " + edited.report + "  " + mark + "  " + edited.multiplier);
  screen.line();
  std::string confirmed = screen.ask("OK (Y/N) ");
  s.entryStatus = kStatusNewHead;
  if (confirmed != "Y") {
    screen.clear();
    reportAborted(station);
    return;
  }

  // An unchanged band keeps the record's sheet, and so does the band as
  // the log holds it, cut, unless that is another sheet's whole name.
  int targetSheet = recordSheet;
  if (edited.band != read.band) {
    targetSheet = sheetNamed(s, edited.band);
    if (targetSheet == 0 && edited.band == tokenOf(record.band, 1)) targetSheet = recordSheet;
    if (targetSheet == 0) s.entryStatus = kStatusNoBand;
  }

  const ContestState before = s;  // a full table undoes the edit's steps
  Carried carried = Carried::done;
  if (targetSheet == recordSheet) {
    carried = ChangeCarrier(station, read, edited).sameSheet(recordSheet);
  } else if (targetSheet != 0) {
    carried = ChangeCarrier(station, read, edited).move(recordSheet, targetSheet);
  }
  s.currentSheet = sheetBefore;

  if (carried == Carried::dupeTableFull) {
    s = before;
    refuseEdit(screen, "DUPE TABLE FULL. RECORD NOT CHANGED.");
    return;
  }
  if (carried == Carried::multiplierTableFull) {
    s = before;
    refuseEdit(screen, "MULTIPLIER TABLE FULL. RECORD NOT CHANGED.");
    return;
  }
  switch (s.entryStatus) {
    case kStatusStop:
      showDupeBanner(station);
      return;
    case kStatusQuery:
    case kStatusInvalid:
      refuseEdit(screen, "INVALID CALL SIGN");
      return;
    case kStatusNoBand:
      refuseEdit(screen, "INVALID BAND");
      return;
    default:
      break;
  }

  QsoRecord rewritten;
  rewritten.date = recordDate(edited.date);
  rewritten.time = edited.time;
  rewritten.call = edited.call;
  rewritten.band = targetSheet == recordSheet ? record.band : s.bandName[targetSheet];
  rewritten.mode = edited.mode;
  rewritten.exchange = (whole ? std::string() : edited.report) + " " + mark + " " + edited.multiplier;
  QsoCompanion rewrittenCompanion;
  rewrittenCompanion.sheet = targetSheet;
  rewrittenCompanion.report = whole ? std::string() : edited.report;
  rewrittenCompanion.multiplier = edited.multiplier;
  rewrittenCompanion.frequencyHz = companion ? companion->frequencyHz : 0;
  log.rewriteQso(recordNumber, rewritten, rewrittenCompanion, tablesCheck(before));

  if (s.hardCopy()) {
    QsoRecord stored = parseQsoRecord(formatQsoRecord(rewritten));
    station.printer.printLine("  ** EDIT ON REC #" + formatNumber(recordNumber) + ": " + stored.date + " " +
                              stored.time + " " + stored.call + " " + stored.band + " " + stored.mode + " " +
                              stored.exchange);
  }
}

}  // namespace qso
