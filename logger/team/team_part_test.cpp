#include "team/team_part.h"

#include <gtest/gtest.h>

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

  {
    std::lock_guard lock(shared->mutex);
    shared->toRecord.push_back("A RECEIVED LINE");
  }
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

}  // namespace
}  // namespace qso::team
