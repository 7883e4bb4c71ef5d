#include "contest/team_setup.h"

#include <map>

#include "contest/number_format.h"

namespace qso::team {

TeamSetup setupOf(const ContestState& s) {
  TeamSetup setup;
  setup.contest = printableText(s.contestName, 200);
  for (int p = 1; p <= s.sheets(); ++p) setup.sheets.push_back({printableText(s.bandName[p], 8), s.pointsPerQso[p]});
  setup.separateMultipliers = s.separateMultipliers != 0;
  setup.wholeExchange = s.wholeExchange();
  return setup;
}

std::vector<std::string> setupDifferences(const TeamSetup& team, const std::string& from, const TeamSetup& own) {
  std::vector<std::string> lines;
  std::map<std::string, int> teamPoints, ownPoints;
  for (const TeamSetup::Sheet& sheet : team.sheets) teamPoints.emplace(sheet.name, sheet.points);
  for (const TeamSetup::Sheet& sheet : own.sheets) ownPoints.emplace(sheet.name, sheet.points);
  for (const TeamSetup::Sheet& sheet : own.sheets) {
    auto found = teamPoints.find(sheet.name);
    if (found == teamPoints.end()) {
      lines.push_back(" SHEET " + sheet.name + " IS NOT IN THE TEAM'S SET-UP: ITS QSOS COUNT NOTHING");
    } else if (found->second != sheet.points) {
      lines.push_back(" SHEET " + sheet.name + ": " + plural(found->second, "POINT", "POINTS") +
                      " PER QSO FOR THE TEAM, " + std::to_string(sheet.points) + " HERE");
    }
  }
  for (const TeamSetup::Sheet& sheet : team.sheets)
    if (!ownPoints.count(sheet.name)) lines.push_back(" SHEET " + sheet.name + " IS ONLY IN THE TEAM'S SET-UP");
  if (team.separateMultipliers != own.separateMultipliers)
    lines.push_back(team.separateMultipliers ? " MULTIPLIERS: SEPARATE ON EACH BAND FOR THE TEAM, NOT HERE"
                                             : " MULTIPLIERS: ONE SET FOR ALL BANDS FOR THE TEAM, NOT HERE");
  if (team.wholeExchange != own.wholeExchange)
    lines.push_back(team.wholeExchange ? " THE WHOLE EXCHANGE IS THE MULTIPLIER FOR THE TEAM, NOT HERE"
                                       : " THE EXCHANGE IS A REPORT AND A MULTIPLIER FOR THE TEAM, NOT HERE");
  if (lines.empty()) return lines;
  lines.insert(lines.begin(), "TEAM: THE TEAM'S SET-UP (FROM " + from + ") DIFFERS FROM THIS POSITION'S:");
  lines.push_back("TEAM: THE TEAM'S SCORE FOLLOWS THE TEAM'S SET-UP.");
  return lines;
}

}  // namespace qso::team
