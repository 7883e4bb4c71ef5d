#include "team/team_screen.h"

#include <map>

#include "console/column_rule.h"
#include "contest/number_format.h"

namespace qso::team {

namespace {

std::string plural(int n, const char* one, const char* many) { return std::to_string(n) + " " + (n == 1 ? one : many); }

}  // namespace

std::vector<std::string> teamLines(const TeamState& st, const std::string& serverUrl,
                                   std::chrono::steady_clock::time_point now) {
  sys::MutexLock lock(st.mutex);
  struct Row {
    int qsos = 0;
    std::string last;
    bool linked = false;
    int waiting = -1;  // not known
  };
  std::map<std::string, Row> rows;
  for (const PositionCount& count : st.log.positions()) rows[count.position] = {count.qsos, count.lastTime};
  for (const auto& [name, peer] : st.peers) {
    Row& row = rows[name];
    row.linked = st.peerLinked(name, now);
    row.waiting = peer.waiting;
  }
  Row& own = rows[st.position];
  own.linked = st.linked();
  own.waiting = st.waiting();

  LineComposer lines;
  lines.end();
  lines.put("TEAM OF " + st.ownSetup.contest).end();
  lines.put("POSITION").at(11, "QSOS").at(17, "LAST").at(23, "LINK").at(35, "WAITING").end();
  for (const auto& [name, row] : rows) {
    lines.put(name).at(10, formatNumber(row.qsos)).at(17, row.last).at(23, row.linked ? "LINKED" : "NOT LINKED");
    lines.at(35, row.waiting < 0 ? " -" : formatNumber(row.waiting)).end();
  }
  const TeamSetup& setup = st.log.setup() ? *st.log.setup() : st.ownSetup;
  TeamScore score = st.log.score(setup);
  lines
      .put("TEAM: QSOS=" + formatNumber(score.qsos) + " DUPES=" + formatNumber(score.dupes) +
           " POINTS=" + formatNumber(score.points) + " M'PLIERS=" + formatNumber(score.multipliers) +
           " SCORE=" + formatReal(static_cast<float>(score.score)))
      .end();
  if (score.outsideSetup > 0)
    lines.put(" " + plural(score.outsideSetup, "QSO", "QSOS") + " ON SHEETS NOT IN THE TEAM'S SET-UP COUNT NOTHING")
        .end();
  if (!st.log.setup()) lines.put(" (SCORED BY THIS POSITION'S SET-UP UNTIL THE TEAM'S IS KNOWN)").end();
  std::string link = st.linked() ? "LINKED TO " + st.linkedTo : "NOT LINKED (" + serverUrl + ")";
  std::string why = st.connected ? st.streamFault : st.notLinkedWhy;
  if (!st.linked() && !why.empty()) lines.put("NOT LINKED: " + why).end();
  lines.put("THIS POSITION: " + st.position + ", " + link + ", " + plural(st.waiting(), "EVENT", "EVENTS") + " WAITING")
      .end();
  return lines.take();
}

}  // namespace qso::team
