// The score: figures worked out afresh from the counts on every call, the
// table both score reports print, and the score shown on the screen.
#pragma once

#include <string>
#include <vector>

#include "core/station.h"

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

// The table in its parts, because the final report interleaves them with
// the printer's copy.  A part may take more than one line when the column
// rule ends a line early.
struct ScoreTable {
  std::string heading;
  std::vector<std::vector<std::string>> sheetLines;  // [i - 1] for sheet i
  std::string underline;
  std::vector<std::string> totalLines;

  std::vector<std::string> lines() const;
};

ScoreTable scoreTable(const ContestState& state, const ScoreFigures& figures);

// SCORE: the table and the score on the screen.
void showScore(Station& station);

}  // namespace qso
