#include "merged/server_log.h"

#include "contest/team_log_read.h"

namespace qso {

ServerRead readServerLog(const team::TeamOptions& server, const std::string& contestName) {
  ServerRead read;
  team::TeamLogRead stream = team::readTeamLog(server, contestName);
  // A part of the log is no log to send.
  if (!stream.error.empty()) {
    read.fault = "THE TEAM'S LOG CANNOT BE READ: " + stream.error + " (" + team::shownUrl(server.url) + ").";
    return read;
  }
  read.log.contestName = contestName;
  read.log.setup = stream.setup;
  read.log.setupPosition = stream.setupPosition;
  for (const team::TeamLogEntry& entry : stream.qsos) {
    MergedQso q = mergedQsoOf(entry);
    const LoggedQso& l = q.logged;
    if (!isPlainCall(l.call))
      read.log.warnings.push_back({l.number, "CALL \"" + l.call + "\" IS NOT A PLAIN CALL SIGN", l.position});
    read.log.qsos.push_back(std::move(q));
  }
  read.skipped = stream.skipped;
  read.unmet = stream.unmet;
  return read;
}

}  // namespace qso
