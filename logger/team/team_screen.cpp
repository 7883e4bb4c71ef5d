#include "team/team_screen.h"

#include <map>

#include "console/column_rule.h"
#include "contest/number_format.h"

namespace qso::team {

std::vector<std::string> teamLines(const TeamState& st, const std::string& serverUrl,
                                   std::chrono::steady_clock::time_point now) {
  TeamState::View view = st.view(now);
  LineComposer lines;
  lines.end();
  lines.put("TEAM OF " + st.ownSetup().contest).end();
  lines.put("POSITION").at(11, "QSOS").at(17, "LAST").at(23, "LINK").at(35, "WAITING").end();
  for (const auto& [name, row] : view.rows) {
    lines.put(name).at(10, formatNumber(row.qsos)).at(17, row.last).at(23, row.linked ? "LINKED" : "NOT LINKED");
    lines.at(35, row.waiting < 0 ? " -" : formatNumber(row.waiting)).end();
  }
  const TeamScore& score = view.score;
  lines
      .put("TEAM: QSOS=" + formatNumber(score.qsos) + " DUPES=" + formatNumber(score.dupes) +
           " POINTS=" + formatNumber(score.points) + " M'PLIERS=" + formatNumber(score.multipliers) +
           " SCORE=" + formatReal(static_cast<float>(score.score)))
      .end();
  if (score.outsideSetup > 0)
    lines.put(" " + plural(score.outsideSetup, "QSO", "QSOS") + " ON SHEETS NOT IN THE TEAM'S SET-UP COUNT NOTHING")
        .end();
  if (!view.setupKnown) lines.put(" (SCORED BY THIS POSITION'S SET-UP UNTIL THE TEAM'S IS KNOWN)").end();
  std::string link = view.linked ? "LINKED TO " + view.linkedTo : "NOT LINKED (" + serverUrl + ")";
  if (!view.linked && !view.whyNot.empty()) lines.put("NOT LINKED: " + view.whyNot).end();
  lines
      .put("THIS POSITION: " + st.position() + ", " + link + ", " + plural(view.waiting, "EVENT", "EVENTS") +
           " WAITING")
      .end();
  return lines.take();
}

}  // namespace qso::team
