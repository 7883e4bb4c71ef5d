#include "files/score_table.h"

#include "console/column_rule.h"
#include "contest/number_format.h"

namespace qso {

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

ScoreTable scoreTable(const ContestState& s, const RulesScore& score) {
  ScoreTable table;
  table.heading = "BAND      QSO'S X Q-PTS = POINTS  M'PLRS";
  table.underline = "          -----           ------    ---";
  LineComposer line;
  for (int i = 1; i <= s.sheets() && i <= static_cast<int>(score.sheets.size()); ++i) {
    const SheetScore& sheet = score.sheets[static_cast<std::size_t>(i - 1)];
    line.put(s.bandName[i]).at(11, formatNumber(sheet.qsos));
    if (sheet.pointsPerQso >= 0) line.at(20, formatNumber(sheet.pointsPerQso));
    line.at(27, formatNumber(sheet.points));
    if (score.showMultipliers) line.at(37, formatNumber(sheet.multipliers));
    table.sheetLines.push_back(line.end().take());
  }
  line.put("TOTAL").at(11, formatNumber(score.totalQsos)).at(27, formatNumber(score.totalPoints));
  if (score.showMultipliers) line.at(37, formatNumber(score.totalMultipliers));
  table.totalLines = line.end().take();
  return table;
}

namespace {

void showSummary(Station& station, const std::vector<std::string>& table, const std::string& score) {
  Screen& screen = station.screen;
  screen.line();
  screen.line();
  screen.line();
  screen.at(22, "SCORE SUMMARY");
  screen.line();
  screen.line();
  for (const std::string& text : table) screen.line(text);
  screen.line();
  screen.at(10, "SCORE =" + score);
  screen.line();
  screen.line();
}

}  // namespace

void showScore(Station& station, const RulesScore& score) {
  showSummary(station, scoreTable(station.state, score).lines(), formatNumber(static_cast<long>(score.claimed)));
}

void showScore(Station& station) {
  ScoreFigures figures = scoreFigures(station.state);
  showSummary(station, scoreTable(station.state, figures).lines(), formatReal(figures.score));
}

}  // namespace qso
