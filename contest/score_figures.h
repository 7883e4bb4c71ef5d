// The score's figures, worked out afresh from the counts on every call:
// the logger's SCORE and final report and the export's header read them.
#pragma once

#include <vector>

#include "contest/contest_state.h"

namespace qso {

struct ScoreFigures {
  std::vector<real> sheetPoints;  // [i], i = 1..N
  real totalQsos = 0;
  real totalPoints = 0;
  real totalMultipliers = 0;
  real score = 0;
};

// With `groupOneWhenShared`, shared multipliers are counted from group 1
// alone, as the final report counts them.
ScoreFigures scoreFigures(const ContestState& state, bool groupOneWhenShared = false);

}  // namespace qso
