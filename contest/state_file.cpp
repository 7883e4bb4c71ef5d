#include "contest/state_file.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <vector>

#include "contest/number_format.h"
#include "contest/slot_file.h"

namespace qso {

namespace {

constexpr int kMaxSheets = (kMaxSlots - 1) / kHeadsPerSheet;  // leaves one overflow slot
constexpr double kMaxWholeReal = 16777216;                    // 2^24: reals stay exact up to here
constexpr int kNextQsoLine = 2;

void textLine(std::string& file, std::string_view text) {
  file += text;
  file += "\r\n";
}

// formatNumber's bytes, put straight into the file: the journal composes
// the whole state text for every change.
void putWhole(std::string& file, long value) {
  char digits[24];
  unsigned long magnitude = value < 0 ? 0ul - static_cast<unsigned long>(value) : static_cast<unsigned long>(value);
  char* end = std::to_chars(digits, digits + sizeof digits, magnitude).ptr;
  file += value < 0 ? '-' : ' ';
  file.append(digits, end);
  file += ' ';
}

// formatReal's bytes; a whole real of at most seven digits is its digits.
void putReal(std::string& file, real value) {
  if (std::fabs(value) < 1e7f && value == std::trunc(value)) putWhole(file, static_cast<long>(value));
  else file += formatReal(value);
}

void numberLine(std::string& file, real value) {
  putReal(file, value);
  file += "\r\n";
}

void putTables(std::string& file, const ContestState& s) {
  int sheets = std::min<int>(s.sheets(), static_cast<int>(s.bandName.size()) - 1);
  for (int i = 1; i <= sheets; ++i) {
    putWhole(file, s.pointsPerQso[i]);
    file += ',';
    putWhole(file, s.sheetQsoCount[i]);
    file += ',';
    putWhole(file, s.multiplierCount[i]);
    file += "\r\n";
  }
  for (int g = 1; g <= sheets; ++g) {
    int entries = std::clamp<int>(s.multiplierCount[g], 0, kMaxMultipliers);
    for (int j = 1; j <= entries; ++j) {
      putWhole(file, s.multiplierQsos[g][j]);
      file += ',';
      textLine(file, s.multiplierName[g][j]);
    }
  }
}

}  // namespace

std::string composeStateFile(const ContestState& s) {
  std::string file;
  int sheets = std::min<int>(s.sheets(), static_cast<int>(s.bandName.size()) - 1);
  int periods = std::min(static_cast<int>(s.periodCount), kMaxPeriods);
  // About what a line takes: one allocation for the whole text.
  std::size_t lines = 16 + static_cast<std::size_t>(std::max(sheets, 0)) * 2 + 3 * std::max(periods, 0);
  for (int g = 1; g <= sheets; ++g) lines += static_cast<std::size_t>(std::clamp<int>(s.multiplierCount[g], 0, kMaxMultipliers));
  file.reserve(lines * 16 + s.contestName.size());
  textLine(file, s.hardCopyAnswer);
  numberLine(file, s.nextQsoNumber);
  textLine(file, s.contestName);
  textLine(file, s.contestDate);
  numberLine(file, s.sheetCount);
  putWhole(file, s.lastSlotUsed);
  file += "\r\n";
  numberLine(file, s.slotCapacity);
  for (int i = 1; i <= sheets; ++i) textLine(file, s.bandName[i]);
  numberLine(file, s.periodCount);
  numberLine(file, s.elapsedHours);
  for (int k = 1; k <= periods; ++k) {
    textLine(file, s.periodStart[k]);
    textLine(file, s.periodStop[k]);
    numberLine(file, s.periodEndQso[k]);
  }
  putTables(file, s);
  textLine(file, s.wholeExchangeAnswer);
  numberLine(file, s.separateMultipliers);
  return file;
}

std::string composeTables(const ContestState& s) {
  std::string file;
  putTables(file, s);
  return file;
}

namespace {

// Ends the reading with its fault; caught in readSavedContest.
struct Stop {
  DiskStatus status;
};

// A number field: blanks around it, and nothing but the number.
bool parseField(std::string_view field, double* value) {
  std::size_t first = field.find_first_not_of(' ');
  if (first == std::string_view::npos) return false;
  std::size_t last = field.find_last_not_of(' ');
  return parseNumber(field.substr(first, last - first + 1), value);
}

std::string range(double low, double high) {
  return std::to_string(static_cast<long>(low)) + " TO " + std::to_string(static_cast<long>(high));
}

class StateReader {
 public:
  explicit StateReader(std::string_view text) : text_(text) {}

  std::string_view line() {
    if (at_ >= text_.size()) throw Stop{{DiskFault::pastEnd, kStateFileName}};
    std::size_t end = text_.find('\n', at_);
    if (end == std::string_view::npos) end = text_.size();
    std::string_view line = text_.substr(at_, end - at_);
    at_ = end + 1;
    ++lineNumber_;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    return line;
  }

  std::string text() { return std::string(line()); }

  // A whole number from `low` to `high`, read from `field` of the line
  // just read; `what` names it in the message.
  double whole(std::string_view field, const std::string& what, double low, double high) {
    double value = 0;
    if (!parseField(field, &value) || value != std::floor(value) || value < low || value > high)
      damaged(what + " MUST BE A WHOLE NUMBER FROM " + range(low, high));
    return value;
  }
  double wholeLine(const std::string& what, double low, double high) { return whole(line(), what, low, high); }

  double number(const std::string& what) {
    double value = 0;
    if (!parseField(line(), &value) || std::fabs(value) > 3.4e38) damaged(what + " MUST BE A NUMBER");
    return value;
  }

  [[noreturn]] void damaged(const std::string& what) const {
    throw Stop{DiskStatus::damaged(kStateFileName, what, lineNumber_)};
  }

 private:
  std::string_view text_;
  std::size_t at_ = 0;
  int lineNumber_ = 0;
};

std::vector<std::string_view> splitCommas(std::string_view line) {
  std::vector<std::string_view> fields;
  for (;;) {
    std::size_t comma = line.find(',');
    fields.push_back(line.substr(0, comma));
    if (comma == std::string_view::npos) return fields;
    line.remove_prefix(comma + 1);
  }
}

// The slot file's contents and how to read it, when it is read too.
struct SlotSource {
  std::string_view bytes;
  const SlotFileRule& rule;
};

// Items 1 to 8: the contest, its sheets' names and the dupe table's size;
// the tables are sized here.
void readContest(StateReader& in, ContestState& s) {
  s.hardCopyAnswer = in.text();
  s.nextQsoNumber = static_cast<real>(in.wholeLine("NEXT QSO NUMBER", 1, kMaxWholeReal));
  s.contestName = in.text();
  s.contestDate = in.text();
  int sheets = static_cast<int>(in.wholeLine("NUMBER OF SHEETS", 1, kMaxSheets));
  int heads = kHeadsPerSheet * sheets;
  std::string_view lastLine = in.line();
  int last = static_cast<int>(in.whole(lastLine, "LAST SLOT USED", heads, kMaxSlots));
  int capacity = static_cast<int>(in.wholeLine("SLOT CAPACITY", heads + 1, kMaxSlots));
  if (last > capacity) {
    in.damaged("LAST SLOT USED " + std::to_string(last) + " IS BEYOND THE SLOT CAPACITY " + std::to_string(capacity));
  }

  createResumedContest(s, sheets, capacity);
  s.lastSlotUsed = static_cast<int16>(last);
  for (int i = 1; i <= sheets; ++i) {
    s.bandName[i] = in.text();
    if (s.bandName[i].size() > 8) in.damaged("BAND NAME LONGER THAN 8 CHARACTERS");
    for (int earlier = 1; earlier < i; ++earlier)
      if (s.bandName[earlier] == s.bandName[i]) in.damaged("TWO SHEETS NAMED " + s.bandName[i]);
  }
}

// Items 9 to 11: the time log.
void readPeriods(StateReader& in, ContestState& s) {
  s.periodCount = static_cast<real>(in.wholeLine("NUMBER OF PERIODS", 0, kMaxPeriods));
  s.elapsedHours = static_cast<real>(in.number("OPERATING HOURS"));
  for (int k = 1; k <= static_cast<int>(s.periodCount); ++k) {
    s.periodStart[k] = in.text();
    s.periodStop[k] = in.text();
    s.periodEndQso[k] = static_cast<real>(in.wholeLine("QSO NUMBER AT THE END OF A PERIOD", 0, kMaxWholeReal));
  }
}

// Items 12 and 13: the sheet lines and the multiplier lines.
void readTables(StateReader& in, ContestState& s) {
  int sheets = s.sheets();
  for (int i = 1; i <= sheets; ++i) {
    std::vector<std::string_view> fields = splitCommas(in.line());
    if (fields.size() != 3) in.damaged("SHEET LINE MUST HOLD THREE NUMBERS");
    s.pointsPerQso[i] = static_cast<int16>(in.whole(fields[0], "POINTS PER QSO", 1, 32767));
    s.sheetQsoCount[i] = static_cast<int16>(in.whole(fields[1], "QSO COUNT", 0, 32767));
    s.multiplierCount[i] = static_cast<int16>(in.whole(fields[2], "MULTIPLIER COUNT", 0, kMaxMultipliers));
  }
  // Each QSO a sheet counts has its record before the next QSO's (an edit
  // or a dupe may leave a record that no sheet counts).
  long counted = 0;
  for (int i = 1; i <= sheets; ++i) counted += s.sheetQsoCount[i];
  long logged = static_cast<long>(s.nextQsoNumber) - 1;
  if (counted > logged)
    throw Stop{DiskStatus::damaged(kStateFileName,
                                   "THE SHEETS COUNT " + std::to_string(counted) + " QSOS, BUT THE NEXT QSO NUMBER " +
                                       std::to_string(logged + 1) + " LEAVES ROOM FOR " + std::to_string(logged),
                                   kNextQsoLine)};
  for (int g = 1; g <= sheets; ++g) {
    for (int j = 1; j <= s.multiplierCount[g]; ++j) {
      std::string_view line = in.line();
      std::size_t comma = line.find(',');
      if (comma == std::string_view::npos) in.damaged("MULTIPLIER LINE WITHOUT A COMMA");
      s.multiplierQsos[g][j] = static_cast<int16>(in.whole(line.substr(0, comma), "MULTIPLIER QSO COUNT", 1, 32767));
      s.multiplierName[g][j] = std::string(line.substr(comma + 1));
    }
  }
}

// Items 14 and 15: the exchange's and the multipliers' options.
void readOptions(StateReader& in, ContestState& s) {
  s.wholeExchangeAnswer = in.text();
  s.separateMultipliers = static_cast<real>(in.wholeLine("SEPARATE MULTIPLIERS", 0, 1));
  if (s.separateMultipliers == 0) {
    for (int g = 2; g <= s.sheets(); ++g)
      if (s.multiplierCount[g] != 0)
        in.damaged("SHEET " + std::to_string(g) + " HAS MULTIPLIERS OF ITS OWN, BUT THE SHEETS SHARE ONE GROUP");
  }
}

void readInto(StateReader& in, const SlotSource* slotFile, ContestState& s) {
  readContest(in, s);
  readPeriods(in, s);
  readTables(in, s);
  readOptions(in, s);
  // Last, so that it can be held to everything the state says of it.
  if (slotFile) {
    DiskStatus slotStatus = readSlotFile(slotFile->bytes, s, slotFile->rule);
    if (!slotStatus.ok()) throw Stop{slotStatus};
  }
}

}  // namespace

namespace {

DiskStatus load(std::string_view stateFile, const SlotSource* slotFile, ContestState& state) {
  ContestState loaded = state;
  StateReader in(stateFile);
  try {
    readInto(in, slotFile, loaded);
  } catch (const Stop& stop) {
    return stop.status;
  }
  state = std::move(loaded);
  return {};
}

}  // namespace

DiskStatus readSavedContest(std::string_view stateFile, std::string_view slotFile, ContestState& state,
                            const SlotFileRule& slotRule) {
  SlotSource slots{slotFile, slotRule};
  return load(stateFile, &slots, state);
}

DiskStatus readSavedState(std::string_view stateFile, ContestState& state) { return load(stateFile, nullptr, state); }

}  // namespace qso
