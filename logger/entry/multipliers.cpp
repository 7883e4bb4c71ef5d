#include "entry/multipliers.h"

#include "contest/qso_record.h"

namespace qso {

namespace {

// The entry of `name` in group g, 0 when there is none.
int entryOf(const ContestState& s, int g, const std::string& name) {
  for (int j = 1; j <= s.multiplierCount[g]; ++j)
    if (s.multiplierName[g][j] == name) return j;
  return 0;
}

}  // namespace

bool multiplierHasRoom(const ContestState& s, int sheet, const std::string& name) {
  int g = s.groupOf(sheet);
  return s.multiplierCount[g] < kMaxMultipliers || entryOf(s, g, name) != 0;
}

bool recordMultiplier(Station& station, int sheet, const std::string& name) {
  ContestState& s = station.state;
  int g = s.groupOf(sheet);
  s.multiplierGroup = static_cast<real>(g);
  int j = entryOf(s, g, name);
  if (j == 0) {
    if (s.multiplierCount[g] >= kMaxMultipliers) return false;
    j = s.multiplierCount[g] += 1;
    s.multiplierQsos[g][j] = 0;
    s.multiplierName[g][j] = name;
    station.screen.line(" * NEW MULTIPLIER *");
    s.newMultiplierMark = kNewMultiplierMark;
  }
  s.multiplierQsos[g][j] += 1;
  return true;
}

void dropMultiplier(ContestState& s, int sheet, const std::string& name) {
  int g = s.groupOf(sheet);
  s.multiplierGroup = static_cast<real>(g);
  int j = entryOf(s, g, name);
  if (j == 0) return;
  s.multiplierQsos[g][j] -= 1;
  if (s.multiplierQsos[g][j] > 0) return;
  int last = s.multiplierCount[g];
  if (j != last) {
    s.multiplierQsos[g][j] = s.multiplierQsos[g][last];
    s.multiplierName[g][j] = s.multiplierName[g][last];
  }
  s.multiplierCount[g] -= 1;
}

}  // namespace qso
