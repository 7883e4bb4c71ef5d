// What a team's position shows: the TEAM table, and how the team's
// set-up differs from this position's.
#pragma once

#include <chrono>
#include <string>
#include <vector>

#include "contest/team_event.h"
#include "contest/team_setup.h"  // setupDifferences
#include "team/team_state.h"

namespace qso::team {

inline constexpr const char* kTeamHelpRow = " 'TEAM' SHOWS THE TEAM AND ITS SCORE";

// The TEAM lines: one per position (name, QSOs, last QSO's time, linked
// or not, events waiting to be sent), the team's QSOs and score under the
// team's set-up (this position's until the team's is known), and this
// position's link.  `serverUrl` is the one to show when not linked.  Takes
// the state's lock.
std::vector<std::string> teamLines(const TeamState& state, const std::string& serverUrl,
                                   std::chrono::steady_clock::time_point now) EXCLUDES(state.mutex);

}  // namespace qso::team
