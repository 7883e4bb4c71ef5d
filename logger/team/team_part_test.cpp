#include "team/team_part.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "contest/file_names.h"
#include "contest/testing/memory_disk.h"
#include "contest/testing/sample_contest.h"
#include "files/contest_log.h"
#include "logger/testing/station_rig.h"

namespace qso::team {
namespace {

using std::chrono::milliseconds;

class OfflineLink : public TeamLink {
 public:
  Started start(milliseconds) override { return {Outcome::offline, "NO SERVER"}; }
  void wake() override {}
  void stop(milliseconds) override {}
};

// The file of received QSOs is flushed after 256 lines or two seconds of
// steady time, whichever comes first: measured in the contest clock's
// steady time, so the test moves it instead of waiting.
TEST(TeamPart, ReceivedLinesAreFlushedOnceTwoSecondsOfSteadyTimeHavePassed) {
  StationRig rig;
  rig.state = sampleContest();
  rig.clock.advanceSteady(milliseconds(0));  // steady time moves only when the test moves it
  MemoryDisk disk;
  ContestLog log(disk, rig.state);
  TeamOptions options;
  options.url = "nats://127.0.0.1:1";
  options.position = "RUN1";
  TeamState* shared = nullptr;
  TeamPart part(rig.station, disk, log, options, [&shared](TeamState& state, const TeamOptions&) {
    shared = &state;
    return std::make_unique<OfflineLink>();
  });
  part.join();
  log.open();
  part.logOpened();
  ASSERT_NE(shared, nullptr);
  ASSERT_TRUE(disk.allFlushed());

  shared->TEST_toRecord("A RECEIVED LINE");
  part.beforePrompt();
  EXPECT_NE(disk.files[kTeamReceivedFileName].find("A RECEIVED LINE"), std::string::npos);
  EXPECT_FALSE(disk.allFlushed()) << "flushed at once";

  rig.clock.advanceSteady(milliseconds(1999));
  part.beforePrompt();
  EXPECT_FALSE(disk.allFlushed()) << "flushed before two seconds";

  rig.clock.advanceSteady(milliseconds(1));
  part.beforePrompt();
  EXPECT_TRUE(disk.allFlushed()) << "not flushed after two seconds";
}

// The calls the super check partial searches: the other positions' QSOs
// as the team's log holds them now, not this position's own, not one taken
// back.
TEST(TeamPart, WorkedCallsAreTheOtherPositionsLiveQsos) {
  StationRig rig;
  rig.state = sampleContest();
  MemoryDisk disk;
  ContestLog log(disk, rig.state);
  TeamOptions options;
  options.url = "nats://127.0.0.1:1";
  options.position = "RUN1";
  TeamState* shared = nullptr;
  TeamPart part(rig.station, disk, log, options, [&shared](TeamState& state, const TeamOptions&) {
    shared = &state;
    return std::make_unique<OfflineLink>();
  });
  part.join();
  ASSERT_NE(shared, nullptr);
  auto event = [](EventKind kind, const std::string& position, int n, const std::string& call) {
    TeamEvent e;
    e.kind = kind;
    e.position = position;
    e.qso = n;
    e.revision = kind == EventKind::qso ? 1 : 2;
    e.fields = {"06/25/26", "1200", call, "20", "SSB", "59", "CT", 0};
    return e;
  };
  shared->TEST_withLog([&](TeamLog& log) {
    log.apply(event(EventKind::qso, "RUN2", 1, "W1AB"), true);
    log.apply(event(EventKind::qso, "RUN2", 2, "K2XYZ"), true);
    log.apply(event(EventKind::qso, "RUN1", 1, "N1OWN"), true);
    log.apply(event(EventKind::qso, "MULT", 1, "VE3AA"), true);
    log.apply(event(EventKind::takenBack, "RUN2", 2, ""), true);
  });
  std::vector<std::string> calls = part.workedCalls();
  std::sort(calls.begin(), calls.end());
  EXPECT_EQ(calls, (std::vector<std::string>{"VE3AA", "W1AB"}));
}

}  // namespace
}  // namespace qso::team
