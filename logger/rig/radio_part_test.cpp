#include "rig/radio_part.h"

#include <gtest/gtest.h>

#include "entry/band_mode_date.h"
#include "rig/hamlib_radio.h"
#include "logger/rig/testing/fake_rigctld.h"
#include "logger/rig/testing/rigctld_process.h"
#include "logger/rig/testing/scripted_radio.h"
#include "contest/testing/memory_disk.h"
#include "logger/testing/station_rig.h"

namespace qso {
namespace {

using std::chrono::milliseconds;

struct PartContest : StationRig {
  PartContest() {
    createNewContest(state, 2, 1e7);
    state.bandName[1] = "20";
    state.bandName[2] = "40";
    state.currentMode = "CW";
  }
  MemoryDisk disk;
};

// The prompt after a line shows a mode the radio went to just before the
// line, not the line's reading again; after a typed QSY it shows where the
// radio went, after the orders.
TEST(RadioPart, EachPromptShowsTheRadioAsItIsNow) {
  PartContest contest;
  ScriptedRadio radio(14'025'000, "CW");
  RadioPart part(contest.station, contest.disk, radio, {milliseconds(300), milliseconds(5)});
  part.settleSheetBands();
  part.beforePrompt();
  part.lineTaken();
  radio.put(14'200'000, "USB");
  part.beforePrompt();
  EXPECT_EQ(contest.state.currentMode, "SSB");
  EXPECT_EQ(contest.state.radioFrequencyHz, 14'200'000u);

  part.lineTaken();
  contest.state.currentSheet = 2;  // as QSY 40 CW leaves it
  contest.state.currentMode = "CW";
  part.typedBand();
  part.beforePrompt();
  EXPECT_EQ(radio.told(), (std::vector<std::string>{"TUNE 7025000", "MODE CW"}));
  EXPECT_EQ(contest.state.radioFrequencyHz, 7'025'000u) << "read after the orders";
  EXPECT_EQ(contest.state.sheet(), 2);
}

// A rigctld across a network: each answer 150 ms late, a whole reading
// 300 ms.  It is followed, never called not answering.
TEST(RadioPart, ARigctldThatAnswersIn150MsIsFollowed) {
  FakeRigctld fake;
  fake.answerReads(FakeRigctld::Reads::late, milliseconds(150));
  std::string error;
  std::unique_ptr<HamlibRadio> radio =
      HamlibRadio::create(*rigctldAddress(fake.address(), &error), RadioTiming{}.answerLimit, &error);
  ASSERT_TRUE(radio) << error;
  PartContest contest;
  RadioPart part(contest.station, contest.disk, *radio, RadioTiming{});
  part.settleSheetBands();
  ASSERT_TRUE(part.link().TEST_waitUntilLinked(true, std::chrono::seconds(5)));
  contest.console.takeTranscript();
  for (int entry = 0; entry < 3; ++entry) {
    part.beforePrompt();
    std::this_thread::sleep_for(milliseconds(100));  // the operator typing
    part.lineTaken();
    EXPECT_EQ(contest.state.radioFrequencyHz, 14'025'000u) << "entry " << entry;
  }
  part.beforePrompt();
  EXPECT_EQ(contest.console.takeTranscript().find("NOT ANSWERING"), std::string::npos);
  EXPECT_TRUE(part.link().linked());
}

// hamlib's own dummy radio set to 0 Hz answers 0 Hz: linked, no frequency
// kept for the QSO, and RIG says so.
TEST(RadioPart, ARigctldOn0HzStaysLinkedAndKeepsNoFrequency) {
  Rigctld rigctld;
  rigctld.tune(14'025'000);
  rigctld.setMode("CW");
  std::string error;
  std::unique_ptr<HamlibRadio> radio =
      HamlibRadio::create(*rigctldAddress(rigctld.address(), &error), RadioTiming{}.answerLimit, &error);
  ASSERT_TRUE(radio) << error;
  PartContest contest;
  RadioPart part(contest.station, contest.disk, *radio, RadioTiming{});
  part.settleSheetBands();
  part.lineTaken();
  ASSERT_EQ(contest.state.radioFrequencyHz, 14'025'000u);
  rigctld.tune(0);
  contest.console.takeTranscript();
  part.lineTaken();
  part.beforePrompt();
  part.showState();
  EXPECT_EQ(contest.state.radioFrequencyHz, 0u);
  std::string shown = contest.console.takeTranscript();
  EXPECT_NE(shown.find("RADIO GIVES NO FREQUENCY"), std::string::npos) << shown;
  EXPECT_NE(shown.find("LINKED: NO FREQUENCY FROM THE RADIO, CW, LOG SHEET 20 AS TYPED"), std::string::npos) << shown;
  EXPECT_EQ(shown.find("NOT ANSWERING"), std::string::npos) << shown;
}

}  // namespace
}  // namespace qso
