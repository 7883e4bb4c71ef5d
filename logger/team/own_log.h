// This position's own log as the team sees it: each QSO number's record
// and companion made into an event's fields, and the contest's set-up.
#pragma once

#include "contest/contest_state.h"
#include "files/contest_log.h"
#include "contest/team_event.h"
#include "contest/team_setup.h"  // setupOf

namespace qso::team {

struct OwnQso {
  enum class Is { none, deleted, live };
  Is is = Is::none;  // none: past the log (never logged, or taken back by X)
  QsoFields fields;  // when live
};

// QSO n of the log, as its record and companion hold it.
OwnQso ownQsoOf(ContestLog& log, const ContestState& state, int n);

}  // namespace qso::team
