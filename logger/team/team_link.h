// The position's link to its team's server: it connects, claims the
// position's name, sends the outbox in order and reads the stream into
// the team's state, on threads of its own.  The prompt's side only wakes
// it and reads what it left in the TeamState.
#pragma once

#include <chrono>
#include <memory>
#include <string>

#include "contest/team_options.h"
#include "team/team_state.h"

namespace qso::team {

class TeamLink {
 public:
  enum class Outcome { linked, offline, nameInUse };
  struct Started {
    Outcome outcome = Outcome::offline;
    std::string why;  // offline: why, in the screen's words
  };

  virtual ~TeamLink() = default;
  // Connects, waiting a moment at most, and claims the position's name;
  // then follows the team on its own threads.  Linked, it waits up to
  // `replay` for the stream to be read to its end.  A name in use ends the
  // link at once.
  virtual Started start(std::chrono::milliseconds replay) = 0;
  // The outbox has a new event.
  virtual void wake() = 0;
  // Linked, waits up to `drain` for the outbox to be sent; then ends the link.
  virtual void stop(std::chrono::milliseconds drain) = 0;
};

// The link through the NATS C client and JetStream.
std::unique_ptr<TeamLink> natsTeamLink(TeamState& state, const TeamOptions& options);

}  // namespace qso::team
