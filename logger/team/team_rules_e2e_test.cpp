// A team whose positions score by a contest's rules (--contest): TEAM
// gives the team's claimed score by them, a station worked by two
// positions counted once where the rules count it once.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>

#include "testsupport/nats_server.h"
#include "testsupport/team_position.h"
#include "testsupport/temp_folder.h"

namespace qso::team {
namespace {

using namespace std::chrono_literals;
using testing::NatsServer;
using testing::Position;
using testsupport::TempFolder;

TEST(TeamRules, TeamShowsTheTeamsClaimedScoreByTheRules) {
  TempFolder store("team-store"), folderA("team-position"), folderB("team-position");
  NatsServer server(NatsServer::Options{store.path() + "/one", 0, "", 0, {}, {}});
  ASSERT_TRUE(server.start()) << server.log();
  const std::vector<std::string> more = {"QSOKEEPER_CONTEST=ARRL-SS-CW", "QSOKEEPER_RULES", "QSOKEEPER_CTY"};
  const std::vector<std::string> setUp = {"N", "N", "N", "W1XYZ", "11/05/26", "20", "CW", "", "2100"};
  Position a(QSOKEEPER_PATH, folderA.path(), "A", server.url(), more);
  Position b(QSOKEEPER_PATH, folderB.path(), "B", server.url(), more);
  ASSERT_NE(a.enter(setUp), "") << a.program().recentOutput();
  ASSERT_NE(b.enter(setUp), "") << b.program().recentOutput();
  ASSERT_NE(a.enter({"W1AB 1 B 74 CT 2101"}), "");
  ASSERT_NE(b.enter({"K2CD 1 A 71 NNJ 2102"}), "");
  // Once a contest: W1AB on another band at B counts for the team once.
  ASSERT_NE(b.enter({"QSY 40"}), "");
  ASSERT_NE(b.enter({"W1AB 2 A 71 CT 2103"}), "");
  const std::string wanted = "TEAM: CLAIMED SCORE BY THE ARRL-SS-CW RULES: 8 = 4 QSO POINTS X 2 MULTIPLIERS";
  bool shown = testing::waitUntil([&] { return a.team().find(wanted) != std::string::npos; }, 20s);
  EXPECT_TRUE(shown) << a.team();
}

}  // namespace
}  // namespace qso::team
