#include "files/score_table.h"

#include "core/column_rule.h"
#include "contest/number_format.h"

namespace qso {

ScoreFigures scoreFigures(const ContestState& s, bool groupOneWhenShared) {
  ScoreFigures f;
  int sheets = s.sheets();
  f.sheetPoints.assign(static_cast<std::size_t>(sheets) + 1, 0);
  for (int i = 1; i <= sheets; ++i) {
    // The product of two 16-bit counts needs 32 bits.
    long points = static_cast<long>(s.sheetQsoCount[i]) * s.pointsPerQso[i];
    f.sheetPoints[i] = static_cast<real>(points);
    f.totalQsos += s.sheetQsoCount[i];
    f.totalPoints += f.sheetPoints[i];
  }
  if (groupOneWhenShared && s.separateMultipliers == 0) {
    f.totalMultipliers = sheets >= 1 ? s.multiplierCount[1] : 0;
  } else {
    for (int g = 1; g <= sheets; ++g) f.totalMultipliers += s.multiplierCount[g];
  }
  f.score = f.totalPoints * f.totalMultipliers;
  return f;
}

std::vector<std::string> ScoreTable::lines() const {
  std::vector<std::string> all{heading};
  for (const std::vector<std::string>& sheet : sheetLines) all.insert(all.end(), sheet.begin(), sheet.end());
  all.push_back(underline);
  all.insert(all.end(), totalLines.begin(), totalLines.end());
  return all;
}

ScoreTable scoreTable(const ContestState& s, const ScoreFigures& f) {
  ScoreTable table;
  table.heading = "BAND      QSO'S X Q-PTS = POINTS  M'PLRS";
  table.underline = "          -----           ------    ---";
  LineComposer line;
  for (int i = 1; i <= s.sheets(); ++i) {
    line.put(s.bandName[i]).at(11, formatNumber(s.sheetQsoCount[i])).at(20, formatNumber(s.pointsPerQso[i]));
    line.at(27, formatReal(f.sheetPoints[i]));
    if (s.separateMultipliers == 1) line.at(37, formatNumber(s.multiplierCount[i]));
    table.sheetLines.push_back(line.end().take());
  }
  line.put("TOTAL").at(11, formatReal(f.totalQsos)).at(27, formatReal(f.totalPoints));
  table.totalLines = line.at(37, formatReal(f.totalMultipliers)).end().take();
  return table;
}

void showScore(Station& station) {
  Screen& screen = station.screen;
  ScoreFigures figures = scoreFigures(station.state);
  screen.line();
  screen.line();
  screen.line();
  screen.at(22, "SCORE SUMMARY");
  screen.line();
  screen.line();
  for (const std::string& text : scoreTable(station.state, figures).lines()) screen.line(text);
  screen.line();
  screen.at(10, "SCORE =" + formatReal(figures.score));
  screen.line();
  screen.line();
}

}  // namespace qso
