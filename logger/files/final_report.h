// The report QRT leaves behind the state in "DUPELOGA": the multiplier
// summary, the score table and the boxed score, with a copy of the table
// for the printer when hard copy is on.
#pragma once

#include <string>
#include <vector>

#include "core/command_table.h"
#include "core/station.h"
#include "files/contest_log.h"
#include "contest/disk.h"

namespace qso {

struct ReportLine {
  enum class To { file, printer };
  To to;
  std::string text;
};

// Every line of the report, file and printer interleaved in the order they
// go out; the printer's closing "SCORE = " line comes last.
std::vector<ReportLine> finalReport(const ContestState& state);

// The file lines as bytes, each ended by CR LF.
std::string reportFileText(const std::vector<ReportLine>& report);

// Saves the state with the report behind it as one save, so the report
// cannot be lost between the two, then sends the printer its lines.
void writeFinalReport(Station& station, Disk& disk);

// Enters SCORE, and QRT: the period closes, the score is shown, the log
// is closed, the contest saved with its report, and the prompt loop ends.
void addScoreCommands(CommandTable& table, Station& station, ContestLog& log, Disk& disk);

}  // namespace qso
