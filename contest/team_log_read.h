// The team's whole log for whoever needs it after the contest (the
// export): every position's QSOs with position and QSO number, from the
// team's stream, or from the files one position kept.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "contest/disk.h"
#include "contest/team_event.h"
#include "contest/team_stream.h"

namespace qso::team {

struct TeamLogEntry {
  std::string position;
  int qso = 0;       // the position's QSO number
  int revision = 0;  // of the event that made it what it is
  QsoFields fields;  // date, time, call, sheet (the whole name), mode, report, multiplier, frequency
};

struct TeamLogRead {
  // Every position's QSOs (taken back and deleted ones left out), in the
  // order the team logged them: the order in which each became the QSO it
  // is on the stream (an edit keeps its place), then those of this
  // position not yet sent.
  std::vector<TeamLogEntry> qsos;
  std::optional<TeamSetup> setup;  // the team's, when known
  std::string setupPosition;       // the position that gave it
  int skipped = 0;                 // messages that were no events
  std::string error;               // why nothing or not all could be read; empty when whole
  // From the server: the positions whose last digest on the stream what
  // was read of them does not meet, by name; the stream may lack QSOs of
  // theirs.  `said` and `read` count QSO numbers.
  struct Unmet {
    std::string position;
    int said = 0, read = 0;
  };
  std::vector<Unmet> unmet;
};

// From the team's stream of contest `contestName` (the name as the
// positions' set-up has it), read to its end.
TeamLogRead readTeamLog(TeamEventStream& stream, const std::string& contestName);
// The same from the team's stream on `server` (serverStream).
TeamLogRead readTeamLog(const TeamOptions& server, const std::string& contestName, SteadyTime steadyNow = {});

// From the folder of one position: the team's QSOs as it last saw them
// ("TEAMRCVD") and its own events not yet on the stream ("TEAMOUTB").
// Reads only.
TeamLogRead readTeamLog(Disk& disk);

}  // namespace qso::team
