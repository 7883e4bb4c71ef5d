#include "files/score_table.h"

#include <gtest/gtest.h>

#include "logger/testing/report_contest.h"
#include "logger/testing/station_rig.h"

namespace qso {
namespace {

const char* const kTableHeading = "BAND      QSO'S X Q-PTS = POINTS  M'PLRS";
const char* const kTableUnderline = "          -----           ------    ---";

TEST(ScoreTable, ColumnsWithSeparateMultipliers) {
  ContestState s = reportContest();
  std::vector<std::string> lines = scoreTable(s, scoreFigures(s)).lines();
  std::vector<std::string> expected = {
      kTableHeading,
      "20" + blanks(8) + " 10 " + blanks(5) + " 1 " + blanks(4) + " 10 " + blanks(6) + " 6 ",
      "40" + blanks(8) + " 3 " + blanks(6) + " 2 " + blanks(4) + " 6 " + blanks(7) + " 0 ",
      kTableUnderline,
      "TOTAL" + blanks(5) + " 13 " + blanks(12) + " 16 " + blanks(6) + " 6 ",
  };
  EXPECT_EQ(lines, expected);
}

TEST(ScoreTable, SharedMultipliersHaveNoSheetColumnButATotal) {
  ContestState s = reportContest();
  s.separateMultipliers = 0;
  std::vector<std::string> lines = scoreTable(s, scoreFigures(s)).lines();
  ASSERT_EQ(lines.size(), 5u);
  EXPECT_EQ(lines[1], "20" + blanks(8) + " 10 " + blanks(5) + " 1 " + blanks(4) + " 10 ");
  EXPECT_EQ(lines[4], "TOTAL" + blanks(5) + " 13 " + blanks(12) + " 16 " + blanks(6) + " 6 ");
}

TEST(ScoreTable, PointsAreFormedBeyondSixteenBits) {
  ContestState s;
  createResumedContest(s, 1, 100);
  s.bandName[1] = "10";
  s.sheetQsoCount[1] = 1000;
  s.pointsPerQso[1] = 40;
  s.multiplierCount[1] = 150;
  ScoreFigures figures = scoreFigures(s);
  EXPECT_EQ(figures.totalPoints, 40000);
  EXPECT_EQ(figures.score, 6000000);
  std::vector<std::string> lines = scoreTable(s, figures).lines();
  EXPECT_EQ(lines[1], "10" + blanks(8) + " 1000 " + blanks(3) + " 40 " + blanks(3) + " 40000 ");
  EXPECT_EQ(lines[3], "TOTAL" + blanks(5) + " 1000 " + blanks(10) + " 40000 " + blanks(3) + " 150 ");
}

TEST(ScoreTable, FinalCountOfSharedMultipliersIsGroupOne) {
  ContestState s = reportContest();
  s.separateMultipliers = 0;
  s.multiplierCount[2] = 4;  // never so when shared; shows which figure is taken
  EXPECT_EQ(scoreFigures(s).totalMultipliers, 10);
  EXPECT_EQ(scoreFigures(s, true).totalMultipliers, 6);
}

TEST(ShowScore, PrintsTheSummaryOnTheScreen) {
  StationRig rig;
  rig.state = reportContest();
  showScore(rig.station);
  std::string expected = "\n\n\n" + blanks(21) + "SCORE SUMMARY\n\n";
  for (const std::string& line : scoreTable(rig.state, scoreFigures(rig.state)).lines()) expected += line + "\n";
  expected += "\n" + blanks(9) + "SCORE = 96 \n\n";
  EXPECT_EQ(rig.console.transcript(), expected);
  EXPECT_TRUE(rig.printer.lines.empty());
}

}  // namespace
}  // namespace qso
