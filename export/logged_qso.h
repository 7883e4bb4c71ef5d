// The QSOs of the contest log as the export reads them: the 47-byte
// records split into their parts, with a warning for every part that
// cannot be sent as it stands.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "log_date.h"

namespace qso {

struct LoggedQso {
  int number = 0;                            // the QSO number, which is also its record number
  std::string date, time, call, band, mode;  // as logged, blanks dropped
  std::optional<LogDate> readDate;
  std::optional<std::string> readTime;
  std::string report;  // empty when the whole exchange is the multiplier
  std::string multiplier;
};

struct ExportWarning {
  int qso = 0;
  std::string text;
  bool operator==(const ExportWarning&) const = default;
};

struct LoggedQsos {
  std::vector<LoggedQso> qsos;  // in QSO number order, deleted ones left out
  std::vector<ExportWarning> warnings;
  int deleted = 0;
  std::string fault;  // set when the log file cannot hold the QSOs counted
};

// Records 1 to `qsoCount` of the contest log's bytes.
LoggedQsos readLoggedQsos(std::string_view logBytes, int qsoCount);

// Letters, digits and portable strokes, with a letter and a digit.
bool isPlainCall(std::string_view call);

// By date and time; a QSO whose date or time cannot be read keeps its
// place after the QSO before it.
std::vector<LoggedQso> chronological(const std::vector<LoggedQso>& qsos);

}  // namespace qso
