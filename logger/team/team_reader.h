// The team's stream read over NATS, in the team's module: what
// TeamEventStream's server reading reaches through the module's table.
#pragma once

#include <string>
#include <vector>

#include "contest/team_options.h"
#include "contest/team_stream.h"

namespace qso::team {

// Every message of the team's stream of contest `contestName`, in order;
// `error` says why not.  The reader gives up 30 s into `steadyNow`'s time
// (the system's when empty).
std::vector<StreamMessage> readStreamMessages(const TeamOptions& server, const std::string& contestName,
                                              std::string* error, const SteadyTime& steadyNow);

}  // namespace qso::team
