#include "rig/radio_part.h"

#include <gtest/gtest.h>

#include "entry/band_mode_date.h"
#include "rig/testing/scripted_radio.h"
#include "testing/memory_disk.h"
#include "testing/station_rig.h"

namespace qso {
namespace {

using std::chrono::milliseconds;

struct Contest : StationRig {
  Contest() {
    createNewContest(state, 2, 1e7);
    state.bandName[1] = "20";
    state.bandName[2] = "40";
    state.currentMode = "CW";
  }
  MemoryDisk disk;
};

// Once per entry: the line's reading serves its prompt while it is fresh;
// a prompt after a while, or after the radio was told something, reads.
TEST(RadioPart, ReadsTheRadioOncePerEntry) {
  for (milliseconds freshFor : {milliseconds(3'600'000), milliseconds(0)}) {
    Contest contest;
    ScriptedRadio radio(14'025'000, "CW");
    RadioPart part(contest.station, contest.disk, radio, {milliseconds(300), milliseconds(5), freshFor});
    part.settleSheetBands();
    part.beforePrompt();
    int before = radio.reads();
    part.lineTaken();
    part.beforePrompt();
    EXPECT_EQ(radio.reads() - before, freshFor.count() > 0 ? 1 : 2) << "fresh for " << freshFor.count() << " ms";
    EXPECT_EQ(contest.state.radioFrequencyHz, 14'025'000u);
  }

  Contest contest;
  ScriptedRadio radio(14'025'000, "CW");
  RadioPart part(contest.station, contest.disk, radio, {milliseconds(300), milliseconds(5), milliseconds(3'600'000)});
  part.settleSheetBands();
  part.lineTaken();
  contest.state.currentSheet = 2;  // as QSY 40 leaves it
  part.typedBand();
  int before = radio.reads();
  part.beforePrompt();
  EXPECT_EQ(radio.reads() - before, 1);
  EXPECT_EQ(radio.told(), (std::vector<std::string>{"TUNE 7025000", "MODE CW"}));
  EXPECT_EQ(contest.state.radioFrequencyHz, 7'025'000u) << "read after the orders";
}

}  // namespace
}  // namespace qso
