// The team's merged log from its server: the stream of the contest read
// to its end, as every position reads it.
#pragma once

#include <string>

#include "merged/merged_log.h"
#include "contest/team_options.h"
#include "contest/team_log_read.h"

namespace qso {

struct ServerRead {
  MergedLog log;
  int skipped = 0;    // messages of the stream that were no events
  std::vector<team::TeamLogRead::Unmet> unmet;  // positions whose QSOs the stream may lack
  std::string fault;  // why the log cannot be had: nothing is written then
};

// `contestName` exactly as the positions' set-up has it.
ServerRead readServerLog(const team::TeamOptions& server, const std::string& contestName);

}  // namespace qso
