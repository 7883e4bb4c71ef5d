#include "contest/qso_record.h"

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

std::string fieldWord(std::string_view field, int n) {
  std::size_t end = 0;
  for (;;) {
    std::size_t begin = field.find_first_not_of(' ', end);
    if (begin == std::string_view::npos) return {};
    end = field.find(' ', begin);
    if (--n == 0) return std::string(field.substr(begin, end == std::string_view::npos ? end : end - begin));
    if (end == std::string_view::npos) return {};
  }
}

}  // namespace qso
