#include "contest/team_setup.h"

#include <gtest/gtest.h>

namespace qso::team {
namespace {

std::string joined(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\n";
  return text;
}

TEST(TeamSetup, EachSheetAndRuleThatDiffersIsTold) {
  TeamSetup team = {"FD", {{"20", 1}, {"40", 2}, {"15", 1}}, true, false};
  TeamSetup own = {"FD", {{"20", 1}, {"40", 1}, {"80", 1}}, false, true};
  EXPECT_EQ(joined(setupDifferences(team, "RUN1", own)),
            "TEAM: THE TEAM'S SET-UP (FROM RUN1) DIFFERS FROM THIS POSITION'S:\n"
            " SHEET 40: 2 POINTS PER QSO FOR THE TEAM, 1 HERE\n"
            " SHEET 80 IS NOT IN THE TEAM'S SET-UP: ITS QSOS COUNT NOTHING\n"
            " SHEET 15 IS ONLY IN THE TEAM'S SET-UP\n"
            " MULTIPLIERS: SEPARATE ON EACH BAND FOR THE TEAM, NOT HERE\n"
            " THE EXCHANGE IS A REPORT AND A MULTIPLIER FOR THE TEAM, NOT HERE\n"
            "TEAM: THE TEAM'S SCORE FOLLOWS THE TEAM'S SET-UP.\n");
  EXPECT_TRUE(setupDifferences(team, "RUN1", team).empty());
}

}  // namespace
}  // namespace qso::team
