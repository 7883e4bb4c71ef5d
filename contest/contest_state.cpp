#include "contest/contest_state.h"

#include <algorithm>
#include <cmath>

namespace qso {

int sheetNamed(const ContestState& state, const std::string& name) {
  for (int p = 1; p <= state.sheets(); ++p)
    if (state.bandName[p] == name) return p;
  return 0;
}

real capacityFor(double freeBytes, int sheets) {
  double capacity = std::floor((freeBytes - 2000.0 - 800.0 * sheets) / 6.0);
  return static_cast<real>(std::min(capacity, double{kMaxSlots}));
}

namespace {

void sizeTables(ContestState& state, int sheets, int slots) {
  state.sheetCount = static_cast<real>(sheets);
  state.bandName.assign(sheets + 1, std::string());
  state.pointsPerQso.assign(sheets + 1, 0);
  state.sheetQsoCount.assign(sheets + 1, 0);
  state.multiplierCount.assign(sheets + 1, 0);
  state.multiplierName.assign(sheets + 1, {});
  state.multiplierQsos.assign(sheets + 1, {});
  state.slotCapacity = static_cast<real>(slots);
  state.slotWord1.assign(slots + 1, 0);
  state.slotWord2.assign(slots + 1, 0);
  state.slotLink.assign(slots + 1, 0);
}

}  // namespace

bool createNewContest(ContestState& state, int sheets, double freeBytes) {
  real capacity = capacityFor(freeBytes, sheets);
  if (sheets < 1 || kHeadsPerSheet * static_cast<double>(sheets) >= capacity) return false;
  sizeTables(state, sheets, static_cast<int>(capacity));
  int heads = kHeadsPerSheet * sheets;
  state.nextQsoNumber = 1;
  state.lastSlotUsed = static_cast<int16>(heads);
  state.firstOverflowSlot = static_cast<real>(heads + 1);
  state.separateMultipliers = 0;
  for (int i = 1; i <= heads; ++i) {
    state.slotWord1[i] = kEmptyHead;
    state.slotLink[i] = 0;
  }
  return true;
}

void createResumedContest(ContestState& state, int sheets, int slotCapacity) {
  sizeTables(state, sheets, slotCapacity);
}

}  // namespace qso
