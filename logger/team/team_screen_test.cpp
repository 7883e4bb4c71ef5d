#include "team/team_screen.h"

#include <gtest/gtest.h>

namespace qso::team {
namespace {

TeamEvent qso(const std::string& position, int n, const std::string& call, const std::string& time) {
  TeamEvent e;
  e.position = position;
  e.qso = n;
  e.revision = 1;
  e.fields = {"06/25/26", time, call, "20", "SSB", "59", "CT", 0};
  return e;
}

std::string joined(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\n";
  return text;
}

TEST(TeamScreen, TeamShowsEveryPositionTheScoreAndThisPositionsLink) {
  TeamState st;
  sys::MutexLock lock(st.mutex);  // alone here: held for the analysis, let go while the lines take it
  st.position = "RUN1";
  st.ownSetup = {"FIELD DAY", {{"20", 2}}, false, false};
  auto now = std::chrono::steady_clock::now();
  st.made(qso("RUN1", 1, "W1AB", "1801"));
  st.made(qso("RUN1", 2, "K3AX", "1805"));
  st.log.apply(qso("S2", 1, "W1AB", "1802"), true);  // the team's dupe
  st.heard({EventKind::beat, "S2", 0, 0, {}, {}, 3, true, 7}, now);
  st.heard({EventKind::beat, "S3", 0, 0, {}, {}, 0, true, 8}, now - std::chrono::seconds(10));  // gone quiet
  st.connected = true;
  st.linkedTo = "nats://127.0.0.1:4222";
  lock.unlock();
  EXPECT_EQ(joined(teamLines(st, "nats://h:4222", now)),
            "\n"
            "TEAM OF FIELD DAY\n"
            "POSITION  QSOS  LAST  LINK        WAITING\n"
            "RUN1      2     1805  LINKED       2 \n"
            "S2        1     1802  LINKED       3 \n"
            "S3        0           NOT LINKED   0 \n"
            "TEAM: QSOS= 3  DUPES= 1  POINTS= 4  M'PLIERS= 1  SCORE= 4 \n"
            " (SCORED BY THIS POSITION'S SET-UP UNTIL THE TEAM'S IS KNOWN)\n"
            "THIS POSITION: RUN1, LINKED TO nats://127.0.0.1:4222, 2 EVENTS WAITING\n");
  lock.lock();
  st.connected = false;
  st.sent = 2;
  lock.unlock();
  std::string lines = joined(teamLines(st, "nats://h:4222", now));
  EXPECT_NE(lines.find("\nRUN1      2     1805  NOT LINKED   0 \n"), std::string::npos) << lines;
  EXPECT_NE(lines.find("THIS POSITION: RUN1, NOT LINKED (nats://h:4222), 0 EVENTS WAITING\n"), std::string::npos);
}

}  // namespace
}  // namespace qso::team
