// A team's log merged from its positions: every position's QSOs, each
// with its position, and the team's set-up, whichever source they come
// from (the team's server, or the folders of its positions).
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "export/formats/export_qso.h"
#include "export/formats/logged_qso.h"
#include "contest/setup_file.h"
#include "contest/team_event.h"
#include "contest/team_log.h"
#include "contest/team_log_read.h"

namespace qso {

struct MergedQso {
  LoggedQso logged;                  // its position set
  std::optional<std::string> sheet;  // the sheet's whole name; none when no sheet of its log has it
};

struct MergedLog {
  std::string contestName;               // as the positions set it up
  std::optional<team::TeamSetup> setup;  // the team's: its sheets and its score
  std::string setupPosition;             // the position it is of
  std::vector<MergedQso> qsos;           // in the team's order
  std::vector<ExportWarning> warnings;   // of reading them
  // The contest's rules the positions share (their QSORULES.TXT), and
  // where they were read; none for a team set up without rules.
  std::optional<contest::ContestSetup> rules;
  std::string rulesSource;
};

// The positions with QSOs, by name.
std::vector<std::string> positionsOf(const MergedLog& log);

// The sheets the bands are asked for: the set-up's, then any other a
// QSO is on, in the order first met.
std::vector<std::string> sheetsOf(const MergedLog& log);

// The team's score under its set-up, as TEAM shows it at its positions:
// a call worked again on a sheet, by whichever position, counts nothing.
team::TeamScore mergedScore(const MergedLog& log, const team::TeamSetup& setup);

// The calls among the positions' names ("W1AB", not "RUN1"), with
// blanks between: the operators' calls, where a team names its
// positions after them.
std::string operatorCalls(const std::vector<std::string>& positions);

// The merged log's one order, whatever order its sources gave: by date
// and time, then position, then QSO number.  The stream's history (a
// stream made anew, events sent again) and the folders' order change
// nothing of it.
void putInTeamOrder(std::vector<ExportQso>& qsos);

// The export's reading of one QSO of the team's stream.
MergedQso mergedQsoOf(const team::TeamLogEntry& entry);

}  // namespace qso
