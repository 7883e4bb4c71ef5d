#include "team/own_log.h"

namespace qso::team {

namespace {

std::string trimmed(const std::string& field) {
  std::size_t end = field.find_last_not_of(' ');
  return end == std::string::npos ? std::string() : field.substr(0, end + 1);
}

}  // namespace

OwnQso ownQsoOf(ContestLog& log, const ContestState& s, int n) {
  OwnQso own;
  if (n < 1 || n >= s.nextQsoNumber) return own;
  QsoRecord record = log.readQsoRecord(n);
  std::optional<QsoCompanion> companion = log.readCompanion(n);
  int sheet = log.recordSheet(n);
  QsoFields& q = own.fields;
  q.call = printableText(trimmed(record.call), 10);
  if (q.call == "*") {
    own.is = OwnQso::Is::deleted;
    q = QsoFields();
    return own;
  }
  own.is = OwnQso::Is::live;
  q.date = printableText(trimmed(record.date), 10);
  q.time = printableText(trimmed(record.time), 8);
  q.sheet = printableText(sheet != 0 ? s.bandName[sheet] : trimmed(record.band), 8);
  q.mode = printableText(trimmed(record.mode), 5);
  ExchangeWords words = exchangeWordsOf(record, companion, s.wholeExchange());
  q.report = words.report;
  q.multiplier = words.multiplier;
  if (companion) q.frequencyHz = companion->frequencyHz;
  q.report = printableText(q.report, 20);
  q.multiplier = printableText(q.multiplier, 20);
  if (q.call.empty()) q.call = "?";  // a record with no call is still a QSO number used
  return own;
}

}  // namespace qso::team
