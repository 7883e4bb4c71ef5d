// The team's set-up (its contest, sheets and multiplier rules) as a
// position's contest gives it, and how one position's differs from the
// team's: the logger tells it at the prompt, the export of a team's
// folders before it merges them.
#pragma once

#include <string>
#include <vector>

#include "contest/contest_state.h"
#include "contest/team_event.h"

namespace qso::team {

TeamSetup setupOf(const ContestState& state);

// The lines telling how the team's set-up, given by position `from`,
// differs from this position's; none when it does not.
std::vector<std::string> setupDifferences(const TeamSetup& team, const std::string& from, const TeamSetup& own);

}  // namespace qso::team
