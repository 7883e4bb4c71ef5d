// A radio's answers, as far as they reach the logger: the input is what a
// rigctld answers once hamlib has opened it, split at NUL bytes, one part
// per command; after the last part the rigctld hangs up.  The answers go
// through hamlib's own NET rigctl model, so that what reaches our code is
// exactly what hamlib makes of them (a NaN, a negative or a huge
// frequency, any mode bits); then the reading moves a contest as it would
// at a prompt.
//
// Whatever the answer: a reading is a frequency the bands can hold, and
// the contest keeps a sheet, a mode of at most 3 characters, and a QSO
// frequency only on the current sheet's band.
#include <signal.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "contest_invariants.h"
#include "rig/hamlib_radio.h"
#include "rig/radio_follower.h"
#include "logger/rig/testing/fake_rigctld.h"
#include "logger/testing/station_rig.h"

namespace {

using namespace qso;

void require(bool holds, const char* what) {
  if (holds) return;
  std::fprintf(stderr, "radio answer fuzz: %s\n", what);
  std::abort();
}

FakeRigctld* fake = nullptr;
HamlibRadio* radio = nullptr;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  ::signal(SIGPIPE, SIG_IGN);  // hamlib writes to a rigctld that hung up
  fake = new FakeRigctld();
  std::string error, address = fake->address();
  std::optional<RadioAddress> at = rigctldAddress(address, &error);
  // A short limit: an answer cut short waits for it.
  radio = HamlibRadio::create(*at, std::chrono::milliseconds(20), &error).release();
  require(radio != nullptr, "no radio");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::vector<std::string> answers(1);
  for (std::size_t i = 0; i < size; ++i) {
    if (data[i] == 0) answers.emplace_back();
    else answers.back() += static_cast<char>(data[i]);
  }
  fake->answerReads(FakeRigctld::Reads::asTheDummy);
  radio->close();
  require(radio->open(), "the opening as the dummy answers it failed");
  fake->answerEveryCommandWith(answers);
  std::optional<RadioReading> reading = radio->read();
  if (reading) {
    require(reading->frequencyHz <= 10'000'000'000'000'000ull, "frequency out of range");
    require(reading->modeName.size() < 16, "mode name");
  }

  StationRig rig;
  ContestState& s = rig.state;
  createNewContest(s, 4, 6000);  // a small dupe table: the radio never touches it
  const char* sheets[] = {"", "20", "40", "2", "FD"};
  for (int p = 1; p <= 4; ++p) {
    s.bandName[p] = sheets[p];
    s.pointsPerQso[p] = 1;
  }
  s.firstOverflowSlot = static_cast<real>(kHeadsPerSheet * 4 + 1);
  s.currentMode = "SSB";
  requireHolds(brokenInvariant(s), "the contest as set up");
  SheetBands bands(s);
  RadioFollower follower(rig.station, bands);
  follower.take(reading);
  follower.showLines();
  follower.showState(radio->name());
  requireHolds(brokenInvariant(s), "after a radio's reading");
  require(s.sheet() >= 1 && s.sheet() <= 4, "sheet");
  require(s.currentMode.size() <= 3, "mode longer than 3 characters");
  require(s.radioFrequencyHz == 0 || (reading && s.radioFrequencyHz == reading->frequencyHz &&
                                      bandOfFrequency(s.radioFrequencyHz) == bands.bandOf(s.sheet())),
          "a QSO frequency off the sheet's band");
  return 0;
}
