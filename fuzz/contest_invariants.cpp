#include "contest_invariants.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <vector>

namespace qso {

namespace {

bool whole(real value) { return std::isfinite(value) && value == std::floor(value); }

std::string number(double value) { return std::to_string(static_cast<long long>(value)); }

std::string brokenSheetRule(const ContestState& s) {
  if (!whole(s.sheetCount) || s.sheetCount < 1) return "sheetCount is not a whole number of at least 1";
  if (s.sheetCount * kHeadsPerSheet >= kMaxSlots) return "sheetCount leaves no overflow slot";
  const int n = s.sheets();
  const auto sheetRows = static_cast<std::size_t>(n) + 1;
  if (s.bandName.size() != sheetRows || s.pointsPerQso.size() != sheetRows || s.sheetQsoCount.size() != sheetRows ||
      s.multiplierCount.size() != sheetRows || s.multiplierName.size() != sheetRows ||
      s.multiplierQsos.size() != sheetRows)
    return "a sheet table is not sized for sheetCount";

  std::set<std::string> names;
  for (int i = 1; i <= n; ++i) {
    if (s.bandName[i].size() > 8) return "band name of sheet " + number(i) + " is longer than 8";
    if (!names.insert(s.bandName[i]).second) return "band name of sheet " + number(i) + " is not unique";
    if (s.pointsPerQso[i] < 1) return "pointsPerQso of sheet " + number(i) + " is below 1";
    if (s.sheetQsoCount[i] < 0) return "sheetQsoCount of sheet " + number(i) + " is negative";
  }
  if (!whole(s.currentSheet) || s.currentSheet < 1 || s.currentSheet > s.sheetCount)
    return "currentSheet is outside 1..sheetCount";
  return "";
}

std::string brokenMultiplierRule(const ContestState& s) {
  for (int g = 1; g <= s.sheets(); ++g) {
    int count = s.multiplierCount[g];
    if (count < 0 || count > kMaxMultipliers) return "multiplierCount of group " + number(g) + " is outside 0..150";
    if (s.separateMultipliers == 0 && g > 1 && count != 0)
      return "group " + number(g) + " holds multipliers though the sheets share one group";
    for (int k = 1; k <= count; ++k)
      if (s.multiplierQsos[g][k] < 1) return "multiplier " + number(k) + " of group " + number(g) + " has no QSO";
  }
  if (s.separateMultipliers != 0 && s.separateMultipliers != 1) return "separateMultipliers is not 0 or 1";
  return "";
}

// The dupe table's sizes and chains.
std::string brokenSlotRule(const ContestState& s) {
  const int heads = kHeadsPerSheet * s.sheets();
  if (!whole(s.slotCapacity) || s.slotCapacity > kMaxSlots || s.slotCapacity <= heads)
    return "slotCapacity is not a whole number above the head slots and at most 32767";
  const auto slotRows = static_cast<std::size_t>(s.slotCapacity) + 1;
  if (s.slotWord1.size() != slotRows || s.slotWord2.size() != slotRows || s.slotLink.size() != slotRows)
    return "a slot table is not sized for slotCapacity";
  const int last = s.lastSlotUsed;
  if (last < heads || last > s.slotCapacity) return "lastSlotUsed " + number(last) + " is outside 26N..slotCapacity";
  if (s.firstOverflowSlot != heads + 1) return "firstOverflowSlot is not 26N + 1";

  std::vector<int> linkedFrom(static_cast<std::size_t>(last) + 1, 0);
  for (int k = 1; k <= last; ++k) {
    int link = s.slotLink[k];
    if (link == 0) continue;
    if (link <= heads || link > last)
      return "slot " + number(k) + " links to " + number(link) + ", not an overflow slot in use";
    if (linkedFrom[link] != 0) return "slot " + number(link) + " lies on two chains";
    linkedFrom[link] = k;
  }
  // Every overflow slot in use must be reachable from a head slot; one that
  // is not holds a call the dupe check can never find.
  for (int k = heads + 1; k <= last; ++k) {
    int at = k;
    int steps = 0;
    while (at > heads) {
      at = linkedFrom[at];
      if (at == 0) return "overflow slot " + number(k) + " lies on no chain";
      if (++steps > last) return "slot " + number(k) + " lies on a loop";
    }
  }
  return "";
}

// Every QSO a sheet counts holds one call on its chains: a head that is
// not empty, or a slot behind it, whose call no edit removed.
std::string brokenCallCount(const ContestState& s) {
  for (int sheet = 1; sheet <= s.sheets(); ++sheet) {
    int calls = 0;
    for (int head = kHeadsPerSheet * (sheet - 1) + 1; head <= kHeadsPerSheet * sheet; ++head) {
      if (s.slotWord1[head] == kEmptyHead) continue;
      for (int at = head; at != 0; at = s.slotLink[at])  // the chains are known to end
        if (s.slotWord1[at] != kRemovedCall) ++calls;
    }
    if (calls != s.sheetQsoCount[sheet])
      return "sheet " + number(sheet) + " holds " + number(calls) + " calls but counts " +
             number(s.sheetQsoCount[sheet]) + " QSOs";
  }
  return "";
}

std::string brokenCounter(const ContestState& s) {
  if (!whole(s.periodCount) || s.periodCount < 0 || s.periodCount > kMaxPeriods) return "periodCount is outside 0..15";
  if (s.undoSlot < 0 || s.undoSlot > s.lastSlotUsed) return "undoSlot is outside 0..lastSlotUsed";
  if (!whole(s.nextQsoNumber) || s.nextQsoNumber < 1) return "nextQsoNumber is not a whole number of at least 1";
  return "";
}

}  // namespace

std::string brokenInvariant(const ContestState& s) {
  // In order: each rule may index what the rules before it have sized.
  for (auto rule : {brokenSheetRule, brokenMultiplierRule, brokenSlotRule, brokenCallCount, brokenCounter}) {
    std::string broken = rule(s);
    if (!broken.empty()) return broken;
  }
  return "";
}

void requireHolds(const std::string& what, const char* where) {
  if (what.empty()) return;
  std::fprintf(stderr, "%s: %s\n", where, what.c_str());
  std::abort();
}

}  // namespace qso
