// Where a team meets on the server: one stream per contest name, made
// safe for the server, so that several contests share one server.
//
//   stream    QSOKEEPER_<NAME>_<CHECK>
//   subjects  qsokeeper.<NAME>_<CHECK>.log.qso.<POSITION>  a position's events and digests (kept)
//             qsokeeper.<NAME>_<CHECK>.log.setup           the team's set-up (kept)
//             qsokeeper.<NAME>_<CHECK>.beat.<POSITION>     a linked position's beat
//             qsokeeper.<NAME>_<CHECK>.claim.<POSITION>    asks whether a name is in use
//
// NAME is the contest's name with every byte other than A-Z and 0-9 made
// "_", cut to 32; CHECK the CRC-32 of the exact name in 8 hex digits, so
// that names alike once made safe still meet apart.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "contest/team_event.h"

namespace qso::team {

struct TeamNames {
  std::string stream;
  std::string prefix;  // qsokeeper.<NAME>_<CHECK>

  std::string kept() const { return prefix + ".log.>"; }
  std::string eventsOf(const std::string& position) const { return prefix + ".log.qso." + position; }
  std::string setup() const { return prefix + ".log.setup"; }
  std::string beatOf(const std::string& position) const { return prefix + ".beat." + position; }
  std::string beats() const { return prefix + ".beat.*"; }
  std::string claimOf(const std::string& position) const { return prefix + ".claim." + position; }

  // Whether `event` belongs on the stream subject it came on.
  bool fits(std::string_view subject, const TeamEvent& event) const;
  // The event a message of the stream holds, when it counts: the events
  // of a QSO only on the subject of the position they are of (so that
  // they change that position's QSOs alone), the set-up only on its own.
  // Every reader of the stream takes its events through this.
  std::optional<TeamEvent> eventOn(std::string_view subject, std::string_view data) const;
};

TeamNames teamNamesFor(const std::string& contestName);

}  // namespace qso::team
