// The report QRT leaves behind the state in "DUPELOGA": the multiplier
// summary, the score table and the boxed score, with a copy of the table
// for the printer when hard copy is on.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "core/command_table.h"
#include "core/station.h"
#include "files/contest_log.h"
#include "files/score_table.h"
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
// The same by a contest's rules: their table, and their score in the box.
std::vector<ReportLine> finalReport(const ContestState& state, const RulesScore& rules);

// The file lines as bytes, each ended by CR LF.
std::string reportFileText(const std::vector<ReportLine>& report);

// Saves the state with the report behind it as one save, so the report
// cannot be lost between the two, then sends the printer its lines.
void writeFinalReport(Station& station, Disk& disk);
void writeFinalReport(Station& station, Disk& disk, const RulesScore& rules);

// QRT's steps: the period closes, SHOW shows the score, the log is closed,
// the contest saved with its report (by RULES, when given), and the prompt
// loop ends.
void quitContest(Station& station, ContestLog& log, Disk& disk, const std::function<void()>& show,
                 const RulesScore* rules = nullptr);

// Enters SCORE, and QRT: the period closes, the score is shown, the log
// is closed, the contest saved with its report, and the prompt loop ends.
void addScoreCommands(CommandTable& table, Station& station, ContestLog& log, Disk& disk);

}  // namespace qso
