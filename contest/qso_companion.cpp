#include "contest/qso_companion.h"

#include <zlib.h>

#include <algorithm>

#include "contest/qso_record.h"
#include "contest/slot_file.h"
#include "contest/state_file.h"

namespace qso {

namespace {

constexpr std::string_view kMagic = "CONTSTLX";

std::uint32_t crc(std::string_view bytes, std::uint32_t from = 0) {
  uLong value = from;
  // zlib takes the length as a 32-bit count.
  while (!bytes.empty()) {
    auto part = static_cast<uInt>(std::min<std::size_t>(bytes.size(), 1u << 30));
    value = crc32(value, reinterpret_cast<const Bytef*>(bytes.data()), part);
    bytes.remove_prefix(part);
  }
  return static_cast<std::uint32_t>(value);
}

void putNumber(std::string& bytes, std::size_t at, std::uint64_t value, int width) {
  for (int i = 0; i < width; ++i) bytes[at + i] = static_cast<char>((value >> (8 * i)) & 0xFF);
}

std::uint64_t getNumber(std::string_view bytes, std::size_t at, int width) {
  std::uint64_t value = 0;
  for (int i = width - 1; i >= 0; --i) value = (value << 8) | static_cast<unsigned char>(bytes[at + i]);
  return value;
}

void putText(std::string& bytes, std::size_t at, const std::string& text, int width) {
  std::string field = text.substr(0, static_cast<std::size_t>(width));
  field.resize(static_cast<std::size_t>(width), ' ');
  bytes.replace(at, static_cast<std::size_t>(width), field);
}

std::string getText(std::string_view bytes, std::size_t at, int width) {
  std::string field(bytes.substr(at, static_cast<std::size_t>(width)));
  field.erase(field.find_last_not_of(' ') + 1);
  return field;
}

// Seals bytes 4 onwards with their check in bytes 0 to 3.
void seal(std::string& bytes) { putNumber(bytes, 0, crc(std::string_view(bytes).substr(4)), 4); }
bool sealed(std::string_view bytes) { return getNumber(bytes, 0, 4) == crc(bytes.substr(4)); }

}  // namespace

std::string formatCompanionHeader(const CompanionLayout& layout) {
  std::string bytes(static_cast<std::size_t>(layout.headerSize), '\0');
  bytes.replace(0, kMagic.size(), kMagic);
  putNumber(bytes, 8, static_cast<std::uint64_t>(layout.version), 2);
  putNumber(bytes, 10, static_cast<std::uint64_t>(layout.headerSize), 2);
  putNumber(bytes, 12, static_cast<std::uint64_t>(layout.recordSize), 2);
  return bytes;
}

std::optional<CompanionLayout> parseCompanionHeader(std::string_view bytes) {
  if (bytes.size() < 16 || bytes.substr(0, kMagic.size()) != kMagic) return std::nullopt;
  CompanionLayout layout;
  layout.version = static_cast<int>(getNumber(bytes, 8, 2));
  layout.headerSize = static_cast<int>(getNumber(bytes, 10, 2));
  layout.recordSize = static_cast<int>(getNumber(bytes, 12, 2));
  if (layout.version < 1 || layout.recordSize < kCompanionFieldsSize ||
      static_cast<std::uint64_t>(layout.headerSize) < CompanionLayout::journalOffset() + layout.journalSize())
    return std::nullopt;
  return layout;
}

std::string formatQsoCompanion(const QsoCompanion& c, int recordSize) {
  std::string bytes(static_cast<std::size_t>(recordSize), '\0');
  putNumber(bytes, 4, static_cast<std::uint64_t>(c.qso), 4);
  putNumber(bytes, 8, c.logCheck, 4);
  putNumber(bytes, 12, c.contestCheck, 4);
  putNumber(bytes, 16, static_cast<std::uint64_t>(c.sheet), 2);
  putNumber(bytes, 20, c.frequencyHz, 8);
  putText(bytes, 28, c.report, kCompanionTextWidth);
  putText(bytes, 48, c.multiplier, kCompanionTextWidth);
  seal(bytes);
  return bytes;
}

std::optional<QsoCompanion> parseQsoCompanion(std::string_view bytes) {
  if (bytes.size() < static_cast<std::size_t>(kCompanionFieldsSize) || !sealed(bytes)) return std::nullopt;
  QsoCompanion c;
  c.qso = static_cast<int>(getNumber(bytes, 4, 4));
  c.logCheck = static_cast<std::uint32_t>(getNumber(bytes, 8, 4));
  c.contestCheck = static_cast<std::uint32_t>(getNumber(bytes, 12, 4));
  c.sheet = static_cast<int>(getNumber(bytes, 16, 2));
  c.frequencyHz = getNumber(bytes, 20, 8);
  c.report = getText(bytes, 28, kCompanionTextWidth);
  c.multiplier = getText(bytes, 48, kCompanionTextWidth);
  return c;
}

std::uint32_t logRecordCheck(std::string_view logRecord) { return crc(logRecord); }

std::uint32_t contestCheckOf(const ContestState& s) {
  std::string identity = s.contestName + '\n' + s.contestDate;
  for (int p = 1; p <= s.sheets() && p < static_cast<int>(s.bandName.size()); ++p) identity += '\n' + s.bandName[p];
  return crc(identity);
}

std::uint32_t tablesCheck(const ContestState& s) { return crc(composeSlotFile(s), crc(composeTables(s))); }

bool companionFits(const QsoCompanion& c, int n, std::string_view logRecord, const ContestState& s) {
  if (c.qso != n || c.logCheck != logRecordCheck(logRecord) || c.contestCheck != contestCheckOf(s)) return false;
  if (c.sheet < 1 || c.sheet > s.sheets()) return false;
  return bandField(s.bandName[c.sheet]) == parseQsoRecord(logRecord).band;
}

int sheetOfRecord(const ContestState& s, int n, std::string_view logRecord,
                  const std::optional<QsoCompanion>& companion) {
  if (companion && companionFits(*companion, n, logRecord, s)) return companion->sheet;
  std::string band = parseQsoRecord(logRecord).band;
  int found = 0;
  for (int p = 1; p <= s.sheets(); ++p) {
    if (bandField(s.bandName[p]) != band) continue;
    if (found != 0) return 0;  // two sheets fit: no guessing
    found = p;
  }
  return found;
}

std::optional<QsoCompanion> companionOf(std::string_view companionFile, std::string_view logFile, int n,
                                        const ContestState& state) {
  std::optional<CompanionLayout> layout = parseCompanionHeader(companionFile);
  if (!layout || n < 1) return std::nullopt;
  std::uint64_t at = layout->recordOffset(n);
  std::uint64_t logAt = static_cast<std::uint64_t>(n - 1) * kQsoRecordSize;
  if (at + layout->recordSize > companionFile.size() || logAt + kQsoRecordSize > logFile.size()) return std::nullopt;
  std::optional<QsoCompanion> companion =
      parseQsoCompanion(companionFile.substr(at, static_cast<std::size_t>(layout->recordSize)));
  if (!companion || !companionFits(*companion, n, logFile.substr(logAt, kQsoRecordSize), state)) return std::nullopt;
  return companion;
}

std::string formatEditJournal(const EditJournal& j, const CompanionLayout& layout) {
  std::string bytes(static_cast<std::size_t>(layout.journalSize()), '\0');
  putNumber(bytes, 4, static_cast<std::uint64_t>(j.qso), 4);
  putNumber(bytes, 8, j.tablesBefore, 4);
  putNumber(bytes, 12, j.tablesAfter, 4);
  putNumber(bytes, 16, j.contestCheck, 4);
  std::string logRecord = j.logRecord;
  logRecord.resize(kQsoRecordSize, '\0');
  bytes.replace(20, kQsoRecordSize, logRecord);
  std::string companion = j.companionRecord;
  companion.resize(static_cast<std::size_t>(layout.recordSize), '\0');
  bytes.replace(67, companion.size(), companion);
  seal(bytes);
  return bytes;
}

std::optional<EditJournal> parseEditJournal(std::string_view bytes, const CompanionLayout& layout) {
  auto size = static_cast<std::size_t>(layout.journalSize());
  if (bytes.size() < size) return std::nullopt;
  bytes = bytes.substr(0, size);
  if (!sealed(bytes) || getNumber(bytes, 4, 4) == 0) return std::nullopt;
  EditJournal j;
  j.qso = static_cast<int>(getNumber(bytes, 4, 4));
  j.tablesBefore = static_cast<std::uint32_t>(getNumber(bytes, 8, 4));
  j.tablesAfter = static_cast<std::uint32_t>(getNumber(bytes, 12, 4));
  j.contestCheck = static_cast<std::uint32_t>(getNumber(bytes, 16, 4));
  j.logRecord = std::string(bytes.substr(20, kQsoRecordSize));
  j.companionRecord = std::string(bytes.substr(67, static_cast<std::size_t>(layout.recordSize)));
  return j;
}

ExchangeWords exchangeWordsOf(const QsoRecord& record, const std::optional<QsoCompanion>& companion,
                              bool wholeExchange) {
  if (companion) return {wholeExchange ? std::string() : companion->report, companion->multiplier};
  if (wholeExchange) return {"", fieldWord(record.exchange, 2)};  // behind the mark
  return {fieldWord(record.exchange, 1), fieldWord(record.exchange, 3)};
}

}  // namespace qso
