#include "files/qso_record.h"

namespace qso {

namespace {

constexpr std::size_t kWidths[] = {kDateWidth, kTimeWidth, kCallWidth, kBandWidth, kModeWidth, kExchangeWidth};
static_assert(kDateWidth + kTimeWidth + kCallWidth + kBandWidth + kModeWidth + kExchangeWidth == kQsoRecordSize);

std::string fitted(const std::string& text, std::size_t width) {
  std::string field = text.substr(0, width);
  field.resize(width, ' ');
  return field;
}

}  // namespace

std::string formatQsoRecord(const QsoRecord& r) {
  const std::string* fields[] = {&r.date, &r.time, &r.call, &r.band, &r.mode, &r.exchange};
  std::string bytes;
  for (int i = 0; i < 6; ++i) bytes += fitted(*fields[i], kWidths[i]);
  return bytes;
}

QsoRecord parseQsoRecord(std::string_view bytes) {
  std::string whole(bytes.substr(0, kQsoRecordSize));
  whole.resize(kQsoRecordSize, '\0');
  QsoRecord r;
  std::string* fields[] = {&r.date, &r.time, &r.call, &r.band, &r.mode, &r.exchange};
  std::size_t offset = 0;
  for (int i = 0; i < 6; ++i) {
    *fields[i] = whole.substr(offset, kWidths[i]);
    offset += kWidths[i];
  }
  return r;
}

std::string bandField(const std::string& bandName) { return fitted(bandName, kBandWidth); }

std::string exchangeText(const std::string& report, std::string_view mark, const std::string& multiplier) {
  return report + " " + std::string(mark) + " " + multiplier;
}

}  // namespace qso
