#include "contest_invariants.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace qso {
namespace {

// Two sheets, 52 heads and 8 overflow slots; W1AB and K3AX share head 1,
// so slot 53 is in use on its chain.
ContestState twoSheets() {
  ContestState s;
  EXPECT_TRUE(createNewContest(s, 2, 6.0 * 60 + 2000 + 800.0 * 2));
  s.bandName[1] = "20";
  s.bandName[2] = "40";
  s.pointsPerQso[1] = s.pointsPerQso[2] = 1;
  s.slotWord1[1] = -31121;
  s.slotWord2[1] = -30557;
  s.slotLink[1] = 53;
  s.slotWord1[53] = -14000;
  s.slotWord2[53] = -30557;
  s.lastSlotUsed = 53;
  s.sheetQsoCount[1] = 2;
  s.multiplierCount[1] = 1;
  s.multiplierName[1][1] = "CT";
  s.multiplierQsos[1][1] = 2;
  return s;
}

TEST(ContestInvariants, HoldForAContestInUse) { EXPECT_EQ(brokenInvariant(twoSheets()), ""); }

TEST(ContestInvariants, NameEachBrokenRule) {
  struct Case {
    const char* broken;
    std::function<void(ContestState&)> breakIt;
    const char* expected;
  };
  const Case cases[] = {
      {"last slot below the heads", [](ContestState& s) { s.lastSlotUsed = 51; }, "lastSlotUsed"},
      {"last slot beyond capacity", [](ContestState& s) { s.lastSlotUsed = 61; }, "lastSlotUsed"},
      {"link into a head slot", [](ContestState& s) { s.slotLink[53] = 2; }, "not an overflow slot in use"},
      {"link past the last slot used", [](ContestState& s) { s.slotLink[53] = 54; }, "not an overflow slot in use"},
      {"two links to one slot", [](ContestState& s) { s.slotLink[27] = 53; }, "two chains"},
      {"overflow slot on no chain", [](ContestState& s) { s.slotLink[1] = 0; }, "no chain"},
      {"loop among overflow slots",
       [](ContestState& s) {
         s.lastSlotUsed = 55;
         s.slotLink[54] = 55;
         s.slotLink[55] = 54;
       },
       "loop"},
      {"151 multipliers", [](ContestState& s) { s.multiplierCount[1] = 151; }, "0..150"},
      {"a multiplier without QSOs", [](ContestState& s) { s.multiplierQsos[1][1] = 0; }, "has no QSO"},
      {"shared group, sheet 2 counting", [](ContestState& s) { s.multiplierCount[2] = 1; }, "share one group"},
      {"16 periods", [](ContestState& s) { s.periodCount = 16; }, "periodCount"},
      {"two sheets of one name", [](ContestState& s) { s.bandName[2] = "20"; }, "not unique"},
      {"band name of 9", [](ContestState& s) { s.bandName[2] = "123456789"; }, "longer than 8"},
      {"no points", [](ContestState& s) { s.pointsPerQso[2] = 0; }, "pointsPerQso"},
      {"current sheet 3 of 2", [](ContestState& s) { s.currentSheet = 3; }, "currentSheet"},
      {"undo beyond the slots in use", [](ContestState& s) { s.undoSlot = 54; }, "undoSlot"},
      {"first overflow slot moved", [](ContestState& s) { s.firstOverflowSlot = 54; }, "firstOverflowSlot"},
      {"a sheet counting a QSO more than its calls", [](ContestState& s) { s.sheetQsoCount[1] = 3; },
       "sheet 1 holds 2 calls but counts 3 QSOs"},
      {"a call removed, the count kept", [](ContestState& s) { s.slotWord1[53] = kRemovedCall; },
       "sheet 1 holds 1 calls but counts 2 QSOs"},
      {"a call on a sheet that counts none", [](ContestState& s) { s.slotWord1[27] = 5; },
       "sheet 2 holds 1 calls but counts 0 QSOs"},
      {"tables sized for 3 sheets", [](ContestState& s) { s.sheetCount = 3; }, "not sized"},
  };
  for (const Case& c : cases) {
    ContestState s = twoSheets();
    c.breakIt(s);
    EXPECT_NE(brokenInvariant(s).find(c.expected), std::string::npos) << c.broken << ": " << brokenInvariant(s);
  }
}

}  // namespace
}  // namespace qso
