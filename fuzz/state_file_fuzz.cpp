// The resume's reader of the two save files, fed any bytes.
//
// Input: the state file, then a 0xFF byte, then the slot file (no 0xFF:
// all of it is the state file and the slot file is absent).
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "contest_invariants.h"
#include "contest/slot_file.h"
#include "contest/state_file.h"

namespace {

using namespace qso;

void require(bool ok, const char* what) {
  if (ok) return;
  std::fprintf(stderr, "state file: %s\n", what);
  std::abort();
}

// A contest already in memory, so a refused load can be seen to leave it.
ContestState smallContest() {
  ContestState s;
  createNewContest(s, 2, 6.0 * 60 + 2000 + 800.0 * 2);
  s.bandName[1] = "20";
  s.bandName[2] = "40";
  s.pointsPerQso[1] = s.pointsPerQso[2] = 1;
  s.contestName = "BEFORE";
  return s;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view input(reinterpret_cast<const char*>(data), size);
  std::size_t cut = input.find('\xFF');
  std::string_view stateText = input.substr(0, cut);
  std::string_view slotBytes = cut == std::string_view::npos ? std::string_view() : input.substr(cut + 1);

  static const ContestState before = smallContest();
  static const std::string beforeState = composeStateFile(before);
  static const std::string beforeSlots = composeSlotFile(before);

  ContestState state = before;
  DiskStatus result = readSavedContest(stateText, slotBytes, state);
  if (!result.ok()) {
    require(!result.message().empty(), "a refused load names no fault");
    require(composeStateFile(state) == beforeState && composeSlotFile(state) == beforeSlots,
            "a refused load changed the state");
    return 0;
  }
  require(result.message().empty(), "a load that counted carries a message");

  // The caller of the resume sets what the files do not carry.
  state.firstOverflowSlot = static_cast<real>(kHeadsPerSheet * state.sheets() + 1);
  state.currentSheet = 1;
  state.undoSlot = 0;
  requireHolds(brokenInvariant(state), "after a load");

  // What was loaded saves and loads back to the same files.
  std::string savedState = composeStateFile(state);
  std::string savedSlots = composeSlotFile(state);
  ContestState again = before;
  DiskStatus reload = readSavedContest(savedState, savedSlots, again);
  require(reload.ok(), "a saved contest does not load back");
  // Seven significant digits may move the operating hours by a unit in the
  // last place; everything else must come back exactly.
  require(std::abs(again.elapsedHours - state.elapsedHours) <= 1e-6f * (1 + std::abs(state.elapsedHours)),
          "operating hours changed on the way back");
  again.elapsedHours = state.elapsedHours;
  require(composeStateFile(again) == savedState, "the state file changed on the way back");
  require(composeSlotFile(again) == savedSlots, "the slot file changed on the way back");
  return 0;
}
