// The score: the table both score reports print from its figures
// (contest/score_figures.h), and the score shown on the screen.
#pragma once

#include <string>
#include <vector>

#include "contest/score_figures.h"
#include "core/station.h"

namespace qso {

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
