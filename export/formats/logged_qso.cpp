#include "export/formats/logged_qso.h"

#include <algorithm>
#include <cctype>

#include "contest/file_names.h"
#include "contest/qso_companion.h"
#include "contest/qso_record.h"
#include "export/formats/text_cleanup.h"

namespace qso {
namespace {

// The exchange field is report, blank, mark, blank, multiplier: the mark
// ("-", or "*" and five blanks) sits right after the report's blank, and
// the multiplier after the mark's own blank.  The record's 15 characters
// may cut into the mark or the multiplier: what is left of them is kept,
// never the mark itself.
bool splitExchange(std::string_view field, LoggedQso& qso) {
  std::size_t blank = field.find(' ');
  if (blank == std::string_view::npos || blank + 1 >= field.size()) return false;
  std::string_view rest = field.substr(blank + 1);
  std::size_t markWidth;
  if (rest[0] == kNewMultiplierMark[0]) markWidth = kNewMultiplierMark.size();
  else if (rest[0] == kOldMultiplierMark[0]) markWidth = kOldMultiplierMark.size();
  else return false;
  if (rest.find_first_not_of(' ', 1) < std::min(markWidth + 1, rest.size())) return false;
  qso.report = trimmed(field.substr(0, blank));
  qso.multiplier = rest.size() > markWidth + 1 ? trimmed(rest.substr(markWidth + 1)) : "";
  return true;
}

// Without a companion record, the exchange comes from the record's 15
// characters, which may have cut it.
void exchangeFromRecord(std::string_view exchange, LoggedQso& qso, std::vector<ExportWarning>& warnings) {
  if (!splitExchange(exchange, qso)) {
    qso.multiplier = trimmed(exchange);
    warnings.push_back({qso.number, "EXCHANGE \"" + qso.multiplier + "\" CANNOT BE SPLIT"});
  } else if ((exchange.size() >= kExchangeWidth && exchange[kExchangeWidth - 1] != ' ') || qso.multiplier.empty()) {
    warnings.push_back({qso.number, "EXCHANGE \"" + trimmed(exchange) + "\" FILLS ITS 15 CHARACTERS, MAYBE CUT"});
  }
}

}  // namespace

bool isPlainCall(std::string_view call) {
  if (call.empty() || call.front() == '/' || call.back() == '/' || call.find("//") != std::string_view::npos)
    return false;
  bool letter = false, digit = false;
  for (char c : call) {
    if (c >= 'A' && c <= 'Z') letter = true;
    else if (c >= '0' && c <= '9') digit = true;
    else if (c != '/') return false;
  }
  return letter && digit;
}

LoggedQsos readLoggedQsos(std::string_view logBytes, std::string_view companionBytes, const ContestState& state) {
  LoggedQsos result;
  const int qsoCount = static_cast<int>(state.nextQsoNumber) - 1;
  std::size_t held = logBytes.size() / kQsoRecordSize;
  if (qsoCount > 0 && held < static_cast<std::size_t>(qsoCount)) {
    result.fault = std::string(kLogFileName) + " HOLDS " + std::to_string(held) + " RECORDS, BUT " + kStateFileName +
                   " COUNTS " + std::to_string(qsoCount) + " QSOS";
    return result;
  }
  for (int n = 1; n <= qsoCount; ++n) {
    QsoRecord record =
        parseQsoRecord(logBytes.substr(static_cast<std::size_t>(n - 1) * kQsoRecordSize, kQsoRecordSize));
    LoggedQso qso;
    qso.number = n;
    qso.call = trimmed(record.call);
    if (qso.call == "*") {
      ++result.deleted;  // deleted through EDIT
      continue;
    }
    qso.date = trimmed(record.date);
    qso.time = trimmed(record.time);
    qso.band = trimmed(record.band);
    qso.mode = trimmed(record.mode);
    qso.readDate = readLogDate(qso.date);
    qso.readTime = readLogTime(qso.time);
    if (!isPlainCall(qso.call)) result.warnings.push_back({n, "CALL \"" + qso.call + "\" IS NOT A PLAIN CALL SIGN"});
    if (std::optional<QsoCompanion> companion = companionOf(companionBytes, logBytes, n, state)) {
      qso.report = trimmed(companion->report);
      qso.multiplier = trimmed(companion->multiplier);
      qso.sheet = companion->sheet;
      qso.frequencyHz = companion->frequencyHz;
    } else {
      exchangeFromRecord(record.exchange, qso, result.warnings);
    }
    result.qsos.push_back(std::move(qso));
  }
  return result;
}

}  // namespace qso
