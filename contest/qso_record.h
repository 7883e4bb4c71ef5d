// The contest log's record: 47 bytes of blank-padded text, no separators.
//
//   offset width field
//        0     8 date      the date the QSO was logged
//        8     4 time      UTC time HHMM
//       12    10 call      the call as logged; "*" once deleted by an edit
//       22     5 band      the sheet's name, cut to 5
//       27     5 mode
//       32    15 exchange  report, blank, new-multiplier mark, blank, multiplier
//
// Record n lies at bytes (n - 1) * 47 to n * 47 - 1 and holds QSO number n.
// What the record has no room for (the sheet, the exchange as typed) is in
// its companion record, files/qso_companion.h.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace qso {

inline constexpr int kQsoRecordSize = 47;

// The fields' widths, in their order.
inline constexpr std::size_t kDateWidth = 8;
inline constexpr std::size_t kTimeWidth = 4;
inline constexpr std::size_t kCallWidth = 10;
inline constexpr std::size_t kBandWidth = 5;
inline constexpr std::size_t kModeWidth = 5;
inline constexpr std::size_t kExchangeWidth = 15;

// The marks between report and multiplier: the QSO's multiplier was new,
// or was not.
inline constexpr std::string_view kNewMultiplierMark = "*     ";
inline constexpr std::string_view kOldMultiplierMark = "-";

// Field texts; as read back they hold their full width, padding included.
struct QsoRecord {
  std::string date, time, call, band, mode, exchange;
};

// The 47 bytes of a record: each field padded with blanks or cut to width.
std::string formatQsoRecord(const QsoRecord& record);
// The fields of 47 bytes (shorter input is taken as zero-filled).
QsoRecord parseQsoRecord(std::string_view bytes);

// The band field a sheet named `bandName` gives: the name cut to 5 and
// padded, as a record holds it.
std::string bandField(const std::string& bandName);
// The exchange field's text: report, blank, mark, blank, multiplier.
std::string exchangeText(const std::string& report, std::string_view mark, const std::string& multiplier);
// The n-th blank-separated word of a field as read back (counted from 1),
// empty when there is none.
std::string fieldWord(std::string_view field, int n);

}  // namespace qso
