// The companion file "CONTSTLX" of the contest log: for each QSO what its
// 47-byte record has no room for, and the journal of an edit in progress.
//
// Every number is unsigned, little-endian; every text is blank-padded and
// cut to its field.  A field of zero bytes is unknown.
//
// Header, at offset 0 (headerSize bytes):
//   offset width field
//        0     8 magic       "CONTSTLX"
//        8     2 version     1
//       10     2 headerSize  256
//       12     2 recordSize  128
//       14     2 zero
//       16   ... the edit journal, below; zero when none
//
// Record n, at headerSize + (n - 1) * recordSize, goes with log record n:
//   offset width field
//        0     4 check       CRC-32 of bytes 4 to recordSize - 1
//        4     4 qso         n
//        8     4 logCheck    CRC-32 of the 47 bytes of log record n
//       12     4 contestCheck CRC-32 of the contest's name, date and sheet names
//       16     2 sheet       the sheet the QSO was logged on
//       18     2 zero
//       20     8 frequencyHz the radio's frequency; 0 = unknown
//       28    20 report      as typed (empty when the whole exchange is the multiplier)
//       48    20 multiplier  as typed; "*" once deleted by an edit
//       68    60 zero        room for later fields
//
// A record is believed only when its check holds and it names QSO n, the
// very bytes of log record n and this contest, and a sheet whose name cut
// to the log's band field is that field: a record left from another QSO
// (after X, a kill, a power cut, a torn write) then counts as absent.
//
// Edit journal, at offset 16 of the header, written and flushed before an
// edit rewrites a record, so that an edit whose save never counted can be
// undone at the next start:
//   offset width field
//        0     4 check        CRC-32 of bytes 4 to 66 + recordSize
//        4     4 qso          the record being edited
//        8     4 tablesBefore tablesCheck of the state before the edit
//       12     4 tablesAfter  the same after it
//       16     4 contestCheck
//       20    47 the log record before the edit
//       67 recordSize its companion record before the edit, as it was
//
// A later version adds fields behind these and a larger recordSize or
// headerSize in the header; a program reads the sizes the header gives and
// the fields it knows, and writes into the file in the file's own layout.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "contest/contest_state.h"
#include "contest/qso_record.h"

namespace qso {

inline constexpr int kCompanionVersion = 1;
inline constexpr int kCompanionHeaderSize = 256;
inline constexpr int kCompanionRecordSize = 128;
// The bytes of the fields this version knows: a smaller record cannot hold them.
inline constexpr int kCompanionFieldsSize = 68;
inline constexpr int kCompanionTextWidth = 20;

struct CompanionLayout {
  int version = kCompanionVersion;
  int headerSize = kCompanionHeaderSize;
  int recordSize = kCompanionRecordSize;

  std::uint64_t recordOffset(int n) const {
    return static_cast<std::uint64_t>(headerSize) + static_cast<std::uint64_t>(n - 1) * recordSize;
  }
  // Where the edit journal lies, and its size.
  static constexpr std::uint64_t journalOffset() { return 16; }
  int journalSize() const { return 67 + recordSize; }
};

// The header of a new file: this version's layout and no journal.
std::string formatCompanionHeader(const CompanionLayout& layout = {});
// The layout of a file that begins with `bytes`; none when they are no
// header of this file, or one whose records cannot hold this version's fields.
std::optional<CompanionLayout> parseCompanionHeader(std::string_view bytes);

struct QsoCompanion {
  int qso = 0;
  std::uint32_t logCheck = 0;
  std::uint32_t contestCheck = 0;
  int sheet = 0;
  std::uint64_t frequencyHz = 0;
  std::string report{}, multiplier{};
};

// The record's bytes, `recordSize` of them.
std::string formatQsoCompanion(const QsoCompanion& companion, int recordSize = kCompanionRecordSize);
// The fields of a record whose check holds; none for any other bytes.
std::optional<QsoCompanion> parseQsoCompanion(std::string_view bytes);

// What identifies a log record's bytes, and the contest.
std::uint32_t logRecordCheck(std::string_view logRecord);
std::uint32_t contestCheckOf(const ContestState& state);
// What identifies the saved tables (slots, sheet counts, multipliers),
// which are all an edit changes.
std::uint32_t tablesCheck(const ContestState& state);

// Whether `companion` is to be believed as the companion of QSO n, whose
// log record is `logRecord`.
bool companionFits(const QsoCompanion& companion, int n, std::string_view logRecord, const ContestState& state);

// The sheet QSO n was logged on: its believed companion's, else the one
// sheet whose name, cut to the log's band field, is that field; 0 when no
// sheet or more than one fits.
int sheetOfRecord(const ContestState& state, int n, std::string_view logRecord,
                  const std::optional<QsoCompanion>& companion);

// The report and multiplier words of a QSO: as typed, from its believed
// companion; else as its record's exchange field keeps them, maybe cut.
struct ExchangeWords {
  std::string report, multiplier;
};
ExchangeWords exchangeWordsOf(const QsoRecord& record, const std::optional<QsoCompanion>& companion,
                              bool wholeExchange);

// For readers of whole files (the export): the believed companion of QSO n
// in the bytes of the two files.
std::optional<QsoCompanion> companionOf(std::string_view companionFile, std::string_view logFile, int n,
                                        const ContestState& state);

struct EditJournal {
  int qso = 0;
  std::uint32_t tablesBefore = 0, tablesAfter = 0, contestCheck = 0;
  std::string logRecord;        // 47 bytes
  std::string companionRecord;  // recordSize bytes
};

std::string formatEditJournal(const EditJournal& journal, const CompanionLayout& layout);
// None when there is no whole journal in `bytes`.
std::optional<EditJournal> parseEditJournal(std::string_view bytes, const CompanionLayout& layout);

}  // namespace qso
