#include "files/qso_record.h"

namespace qso {

namespace {

constexpr int kWidths[] = {8, 4, 10, 5, 5, 15};

std::string fitted(const std::string& text, int width) {
  std::string field = text.substr(0, static_cast<std::size_t>(width));
  field.resize(static_cast<std::size_t>(width), ' ');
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
    *fields[i] = whole.substr(offset, static_cast<std::size_t>(kWidths[i]));
    offset += static_cast<std::size_t>(kWidths[i]);
  }
  return r;
}

}  // namespace qso
