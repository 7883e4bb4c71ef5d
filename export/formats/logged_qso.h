// The QSOs of the contest log as the export reads them: the 47-byte
// records split into their parts, and what each one's companion record
// adds (the sheet, the exchange as typed, the frequency), with a warning
// for every part that cannot be sent as it stands.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "contest/contest_state.h"
#include "export/formats/log_date.h"

namespace qso {

struct LoggedQso {
  int number = 0;                            // the QSO number, which is also its record number
  std::string date, time, call, band, mode;  // as logged, blanks dropped
  std::optional<LogDate> readDate;
  std::optional<std::string> readTime;
  std::string report;  // empty when the whole exchange is the multiplier
  std::string multiplier;
  int sheet = 0;                  // from the companion record; 0 when not known
  std::uint64_t frequencyHz = 0;  // from the companion record; 0 when not known
  std::string position{};         // of a team's merged log: the position whose QSO it is
};

struct ExportWarning {
  int qso = 0;
  std::string text;
  std::string position{};  // of a team's merged log: the position whose QSO it is
  bool sentence = false;   // the text goes on from the QSO's number ("QSO # 3 AT ..."), no colon between
  bool operator==(const ExportWarning&) const = default;
};

struct LoggedQsos {
  std::vector<LoggedQso> qsos;  // in QSO number order, deleted ones left out
  std::vector<ExportWarning> warnings;
  int deleted = 0;
  std::string fault;  // set when the log file cannot hold the QSOs counted
};

// QSOs 1 to nextQsoNumber - 1 of the contest log's bytes.  The companion
// file's bytes may be empty (a log from before it); a companion record
// is believed only beside the very log record it was written with.
LoggedQsos readLoggedQsos(std::string_view logBytes, std::string_view companionBytes, const ContestState& state);

// Letters, digits and portable strokes, with a letter and a digit.
bool isPlainCall(std::string_view call);

}  // namespace qso
