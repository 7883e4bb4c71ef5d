#include "entry/edit_qso.h"

#include <cmath>
#include <optional>
#include <string>
#include <string_view>

#include "contest/amateur_bands.h"
#include "core/entry_line.h"
#include "core/messages.h"
#include "contest/number_format.h"
#include "entry/call_sign.h"
#include "entry/dupe_table.h"
#include "entry/multipliers.h"
#include "contest/qso_record.h"

namespace qso {

namespace {

const std::string kDeleted = "*";

// The values of a record as the edit works on them.
struct QsoValues {
  std::string date, time, call, band, mode, report, multiplier;
};

// The values of record n.  The log keeps a sheet's name cut to 5 and an
// exchange cut to 15: the sheet's whole name stands for the band when the
// record's sheet is known, and the exchange as typed, from the companion,
// for the cut one.
QsoValues valuesOf(const ContestState& s, const QsoRecord& record, const std::optional<QsoCompanion>& companion,
                   int sheet) {
  QsoValues v;
  v.date = fieldWord(record.date, 1);
  v.time = fieldWord(record.time, 1);
  v.call = fieldWord(record.call, 1);
  v.band = sheet != 0 ? s.bandName[sheet] : fieldWord(record.band, 1);
  v.mode = fieldWord(record.mode, 1);
  ExchangeWords words = exchangeWordsOf(record, companion, s.wholeExchange());
  v.report = words.report;
  v.multiplier = words.multiplier;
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

// The QSO number typed after EDIT, or asked for; 0 when it names no
// logged QSO.
int takeQsoNumber(Station& station) {
  ContestState& s = station.state;
  nextToken(s);
  std::string number = s.token;
  if (number.empty()) number = station.screen.ask("WHAT QSO# DO YOU WANT TO EDIT ");
  double n = std::floor(leadingNumber(number));
  return n > 0 && n < s.nextQsoNumber ? static_cast<int>(n) : 0;
}

// A logged QSO as the log and its companion hold it.
struct LoggedRecord {
  int number = 0;
  QsoRecord record;
  std::optional<QsoCompanion> companion;
  int sheet = 0;  // 0 when it cannot be told
  QsoValues values;
};

LoggedRecord readRecord(const ContestState& s, ContestLog& log, int n) {
  LoggedRecord logged;
  logged.number = n;
  logged.record = log.readQsoRecord(n);
  logged.companion = log.readCompanion(n);
  // The sheet is told by the companion, or by the only sheet the band fits.
  logged.sheet = log.recordSheet(n);
  logged.values = valuesOf(s, logged.record, logged.companion, logged.sheet);
  return logged;
}

void showRecord(Screen& screen, const QsoValues& v, bool whole) {
  screen.line();
  showItem(screen, "DATE:", v.date);
  screen.line();
  showItem(screen, "TIME:", v.time);
  screen.line();
  showItem(screen, "CALL:", v.call);
  screen.line();
  showItem(screen, "BAND:", v.band);
  screen.line();
  showItem(screen, "MODE:", v.mode);
  screen.line();
  if (!whole) {
    showItem(screen, "EXCHANGE:", v.report);
    screen.line();
  }
  showItem(screen, "M'PLIER:", v.multiplier);
  screen.line();
}

// What the operator changed the record to.
struct Edit {
  QsoValues values;
  std::string_view mark;
  bool confirmed = false;
};

// Asks for each item, the multiplier anew, the mark, then whether it is right.
Edit askChanges(Screen& screen, const QsoValues& read, bool whole) {
  Edit edit{read, kOldMultiplierMark};
  QsoValues& edited = edit.values;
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
  if (screen.ask("IS THIS A NEW MULTIPLIER") == "Y") edit.mark = kNewMultiplierMark;

  screen.line("  " + edited.date + "  " + edited.time + "  " + edited.call + "  " + edited.band + "  " + edited.mode +
              "  " + edited.report + "  " + std::string(edit.mark) + "  " + edited.multiplier);
  screen.line();
  edit.confirmed = screen.ask("OK (Y/N) ") == "Y";
  return edit;
}

// The sheet the edited QSO goes to, 0 (entryStatus kStatusNoBand) when its
// band names none.  An unchanged band keeps the record's sheet, and so does
// the band as the log holds it, cut, unless that is another sheet's whole
// name.
int targetSheetOf(ContestState& s, const LoggedRecord& logged, const QsoValues& edited) {
  if (edited.band == logged.values.band) return logged.sheet;
  int target = sheetNamed(s, edited.band);
  if (target == 0 && edited.band == fieldWord(logged.record.band, 1)) target = logged.sheet;
  if (target == 0) s.entryStatus = kStatusNoBand;
  return target;
}

// Carries the edit through the tables; false, with the refusal shown and
// the tables as `before`, when it cannot go through.
bool carryEdit(Station& station, const LoggedRecord& logged, QsoValues& edited, int targetSheet,
               const ContestState& before) {
  ContestState& s = station.state;
  Screen& screen = station.screen;
  const real sheetBefore = s.currentSheet;
  Carried carried = Carried::done;
  if (targetSheet == logged.sheet) {
    carried = ChangeCarrier(station, logged.values, edited).sameSheet(logged.sheet);
  } else if (targetSheet != 0) {
    carried = ChangeCarrier(station, logged.values, edited).move(logged.sheet, targetSheet);
  }
  s.currentSheet = sheetBefore;

  if (carried == Carried::dupeTableFull) {
    s = before;
    refuseEdit(screen, "DUPE TABLE FULL. RECORD NOT CHANGED.");
    return false;
  }
  if (carried == Carried::multiplierTableFull) {
    s = before;
    refuseEdit(screen, "MULTIPLIER TABLE FULL. RECORD NOT CHANGED.");
    return false;
  }
  switch (s.entryStatus) {
    case kStatusStop: showDupeBanner(station); return false;
    case kStatusQuery:
    case kStatusInvalid: refuseEdit(screen, "INVALID CALL SIGN"); return false;
    case kStatusNoBand: refuseEdit(screen, "INVALID BAND"); return false;
    default: return true;
  }
}

// The logged frequency goes with the QSO while it stays on its sheet, and
// to another sheet only when it lies on the band that sheet's name says:
// a QSO moved to 40 is no longer on 14 MHz.
std::uint64_t frequencyOnSheet(const ContestState& s, const LoggedRecord& logged, int targetSheet) {
  std::uint64_t frequency = logged.companion ? logged.companion->frequencyHz : 0;
  if (frequency == 0 || targetSheet == logged.sheet) return frequency;
  const AmateurBand* band = bandNamed(s.bandName[targetSheet]);
  return band && band == bandOfFrequency(frequency) ? frequency : 0;
}

// Rewrites the record and its companion; the record as written.
QsoRecord rewriteRecord(const ContestState& s, ContestLog& log, const LoggedRecord& logged, const Edit& edit,
                        int targetSheet, std::uint32_t tablesBefore) {
  const bool whole = s.wholeExchange();
  const QsoValues& edited = edit.values;
  QsoRecord rewritten;
  rewritten.date = recordDate(edited.date);
  rewritten.time = edited.time;
  rewritten.call = edited.call;
  rewritten.band = targetSheet == logged.sheet ? logged.record.band : s.bandName[targetSheet];
  rewritten.mode = edited.mode;
  rewritten.exchange = exchangeText(whole ? std::string() : edited.report, edit.mark, edited.multiplier);
  QsoCompanion companion;
  companion.sheet = targetSheet;
  companion.report = whole ? std::string() : edited.report;
  companion.multiplier = edited.multiplier;
  companion.frequencyHz = frequencyOnSheet(s, logged, targetSheet);
  log.rewriteQso(logged.number, rewritten, companion, tablesBefore);
  return rewritten;
}

void printEdit(Station& station, int n, const QsoRecord& rewritten) {
  QsoRecord stored = parseQsoRecord(formatQsoRecord(rewritten));
  station.printer.printLine("  ** EDIT ON REC #" + formatNumber(n) + ": " + stored.date + " " + stored.time + " " +
                            stored.call + " " + stored.band + " " + stored.mode + " " + stored.exchange);
}

}  // namespace

void showEditInstructions(Screen& screen) {
  screen.line();
  screen.at(12, "INSTRUCTIONS");
  screen.line();
  screen.line();
  screen.line("HIT <CR> TO LEAVE AN ITEM UNCHANGED.");
  screen.line("TO CHANGE, ENTER NEW VALUE <CR>.");
  screen.line("TO DELETE THIS ENTRY, CHANGE CALL TO '*'.");
  screen.line();
}


void editQso(Station& station, ContestLog& log) {
  ContestState& s = station.state;
  Screen& screen = station.screen;
  const int n = takeQsoNumber(station);
  if (n == 0) {
    rejectQsoNumber(station);
    return;
  }

  screen.clear();
  const LoggedRecord logged = readRecord(s, log, n);
  showRecord(screen, logged.values, s.wholeExchange());
  screen.line();
  if (screen.ask("CHANGE THIS RECORD (Y/N) ") != "Y") {
    screen.clear();
    return;
  }
  // Without the record's sheet nothing can be taken off it; nothing is
  // changed, not even what X may take back.
  if (logged.sheet == 0) {
    refuseEdit(screen, "INVALID BAND");
    return;
  }
  s.undoSlot = 0;

  showEditInstructions(screen);
  Edit edit = askChanges(screen, logged.values, s.wholeExchange());
  s.entryStatus = kStatusNewHead;
  if (!edit.confirmed) {
    screen.clear();
    reportAborted(station);
    return;
  }

  const int targetSheet = targetSheetOf(s, logged, edit.values);
  const ContestState before = s;  // a full table undoes the edit's steps
  if (!carryEdit(station, logged, edit.values, targetSheet, before)) return;
  QsoRecord rewritten = rewriteRecord(s, log, logged, edit, targetSheet, tablesCheck(before));
  if (s.hardCopy()) printEdit(station, n, rewritten);
}

}  // namespace qso
