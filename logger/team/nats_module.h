// The team's NATS code is a module of its own (team-nats.so), opened when
// --team (or a merged log from a server) asks for it: the functions of
// team_link.h reach it through this table, and the team's stream
// (contest/team_stream.h) through its first members.
#pragma once

#include <memory>

#include "contest/team_options.h"
#include "contest/team_stream.h"  // teamModuleOpens
#include "team/team_link.h"

namespace qso::team {

struct NatsModule {
  TeamStreamModule stream;  // first: what both programs ask of the module
  std::unique_ptr<TeamLink> (*link)(TeamState& state, const TeamOptions& options);
};

}  // namespace qso::team
