#include "logged_qso.h"

#include <algorithm>
#include <cctype>
#include <tuple>

#include "files/file_names.h"
#include "files/qso_record.h"
#include "text_cleanup.h"

namespace qso {
namespace {

// The exchange field is report, blank, mark, blank, multiplier; the mark
// tells where the multiplier starts.
bool splitExchange(std::string_view field, LoggedQso& qso) {
  std::size_t blank = field.find(' ');
  if (blank == std::string_view::npos) return false;
  std::string_view rest = field.substr(blank + 1);
  std::size_t markWidth;
  if (rest.starts_with(kNewMultiplierMark)) markWidth = kNewMultiplierMark.size();
  else if (rest.starts_with(kOldMultiplierMark)) markWidth = kOldMultiplierMark.size();
  else return false;
  if (rest.size() <= markWidth || rest[markWidth] != ' ') return false;
  qso.report = trimmed(field.substr(0, blank));
  qso.multiplier = trimmed(rest.substr(markWidth + 1));
  return true;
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

LoggedQsos readLoggedQsos(std::string_view logBytes, int qsoCount) {
  LoggedQsos result;
  std::size_t held = logBytes.size() / kQsoRecordSize;
  if (qsoCount > 0 && held < static_cast<std::size_t>(qsoCount)) {
    result.fault = std::string(kLogFileName) + " HOLDS " + std::to_string(held) + " RECORDS, BUT " + kStateFileName +
                   " COUNTS " + std::to_string(qsoCount) + " QSOS";
    return result;
  }
  auto warn = [&result](int n, std::string text) { result.warnings.push_back({n, std::move(text)}); };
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
    if (!qso.readDate) warn(n, "DATE \"" + qso.date + "\" CANNOT BE READ");
    if (!qso.readTime) warn(n, "TIME \"" + qso.time + "\" CANNOT BE READ");
    if (!isPlainCall(qso.call)) warn(n, "CALL \"" + qso.call + "\" IS NOT A PLAIN CALL SIGN");
    std::string_view exchange = record.exchange;
    if (!splitExchange(exchange, qso)) {
      qso.multiplier = trimmed(exchange);
      warn(n, "EXCHANGE \"" + qso.multiplier + "\" CANNOT BE SPLIT");
    } else if (exchange.size() >= kExchangeWidth && exchange[kExchangeWidth - 1] != ' ') {
      // A full field may have lost the end of the multiplier.
      warn(n, "EXCHANGE \"" + trimmed(exchange) + "\" FILLS ITS 15 CHARACTERS, MAYBE CUT");
    }
    result.qsos.push_back(std::move(qso));
  }
  return result;
}

std::vector<LoggedQso> chronological(const std::vector<LoggedQso>& qsos) {
  // Each QSO is sorted under the last readable moment up to it, so that an
  // unreadable one stays next to its neighbour in the log.
  using Moment = std::tuple<int, int, int, std::string>;
  std::vector<std::pair<Moment, std::size_t>> order;
  Moment last{0, 0, 0, ""};
  for (std::size_t i = 0; i < qsos.size(); ++i) {
    const LoggedQso& qso = qsos[i];
    if (qso.readDate && qso.readTime)
      last = {qso.readDate->year, qso.readDate->month, qso.readDate->day, *qso.readTime};
    order.push_back({last, i});
  }
  std::stable_sort(order.begin(), order.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<LoggedQso> sorted;
  for (const auto& [moment, i] : order) sorted.push_back(qsos[i]);
  return sorted;
}

}  // namespace qso
