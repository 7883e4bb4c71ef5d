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

// A contest's figures by its rules (--contest), sheet by sheet: the QSOs
// that count, their points and the multipliers they brought.  A sheet's
// points per QSO is shown only where every QSO on it counts the same; the
// multipliers only where the rules' formula multiplies by them.
struct SheetScore {
  long qsos = 0;
  long pointsPerQso = -1;  // -1: they differ, or there are none
  long points = 0;
  long multipliers = 0;
};
struct RulesScore {
  std::vector<SheetScore> sheets;  // [i - 1] for sheet i
  bool showMultipliers = true;
  long totalQsos = 0, totalPoints = 0, totalMultipliers = 0;
  std::string formula;  // in figures, for the final report's box: "8 X 3"
  long long claimed = 0;
};

ScoreTable scoreTable(const ContestState& state, const RulesScore& score);

// SCORE by the rules: the same screen, the rules' table and score.
void showScore(Station& station, const RulesScore& score);

// SCORE: the table and the score on the screen.
void showScore(Station& station);

}  // namespace qso
