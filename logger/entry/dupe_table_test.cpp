#include "entry/dupe_table.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "core/entry_line.h"
#include "entry/call_sign.h"

namespace qso {
namespace {

struct DupeTableTest : ::testing::Test {
  ContestState s;

  // Two sheets: heads 1..52, overflow slots 53..57.
  void SetUp() override { ASSERT_TRUE(createNewContest(s, 2, 6.0 * (52 + 5) + 2000 + 1600)); }

  int16 check(const std::string& call, int sheet = 1) {
    s.currentSheet = static_cast<real>(sheet);
    s.checkedCall = s.callToLog = call;
    checkCall(s);
    return s.entryStatus;
  }
  // Checks and stores as logging does, keeping what X needs.
  int16 store(const std::string& call, int sheet = 1) {
    int16 status = check(call, sheet);
    if (status == kStatusNewHead || status == kStatusNewChain) {
      s.undoSlot = s.currentSlot;
      EXPECT_TRUE(storeCall(s)) << call;
    }
    return status;
  }
};

TEST_F(DupeTableTest, HeadSlotThenChainThenDupeThenUndo) {
  ASSERT_EQ(s.firstOverflowSlot, 53);
  ASSERT_EQ(s.lastSlotUsed, 52);

  EXPECT_EQ(store("W1AB"), kStatusNewHead);
  EXPECT_EQ(s.slotWord1[1], -31121);
  EXPECT_EQ(s.slotWord2[1], -30557);
  EXPECT_EQ(s.lastSlotUsed, 52);

  EXPECT_EQ(store("K3AX"), kStatusNewChain);
  EXPECT_EQ(s.undoSlot, 1);
  EXPECT_EQ(s.currentSlot, 53);
  EXPECT_EQ(s.slotLink[1], 53);
  EXPECT_EQ(s.slotLink[53], 0);
  EXPECT_EQ(s.lastSlotUsed, 53);

  EXPECT_EQ(check("W1AB/4"), kStatusStop);
  EXPECT_EQ(s.currentSlot, 1);
  EXPECT_EQ(check("K3AX"), kStatusStop);
  EXPECT_EQ(s.currentSlot, 53);

  undoLastStore(s);
  EXPECT_EQ(s.slotLink[1], 0);
  EXPECT_EQ(s.lastSlotUsed, 52);
  EXPECT_EQ(s.undoSlot, 0);
  EXPECT_EQ(check("K3AX"), kStatusNewChain);
  EXPECT_EQ(check("W1AB"), kStatusStop);
}

TEST_F(DupeTableTest, EachSheetHasItsOwnCalls) {
  store("W1AB", 1);
  EXPECT_EQ(check("W1AB", 2), kStatusNewHead);
  EXPECT_EQ(s.currentSlot, 27);
  store("W1AB", 2);
  EXPECT_EQ(check("W1AB", 2), kStatusStop);
  EXPECT_EQ(s.lastSlotUsed, 52);  // both went into head slots
}

TEST_F(DupeTableTest, UndoOfAHeadStoreEmptiesTheHead) {
  store("W1AB");
  undoLastStore(s);
  EXPECT_EQ(s.slotWord1[1], kEmptyHead);
  EXPECT_EQ(check("W1AB"), kStatusNewHead);
}

TEST_F(DupeTableTest, ChainsGrowInOrderAndUndoFreesOnlyTheTail) {
  store("W1AB");
  store("K3AX");     // 53
  store("N5ZZ", 2);  // head 52
  store("VE3AA");    // 54, behind 53
  EXPECT_EQ(s.slotLink[53], 54);
  EXPECT_EQ(s.undoSlot, 53);
  EXPECT_EQ(check("VE3AA"), kStatusStop);
  EXPECT_EQ(s.currentSlot, 54);

  undoLastStore(s);
  EXPECT_EQ(s.slotLink[53], 0);
  EXPECT_EQ(s.slotLink[1], 53);
  EXPECT_EQ(s.lastSlotUsed, 53);
  EXPECT_EQ(check("K3AX"), kStatusStop);
  EXPECT_EQ(check("VE3AA"), kStatusNewChain);
  EXPECT_EQ(s.currentSlot, 53);
}

TEST_F(DupeTableTest, ARemovedSlotMatchesNothingButKeepsItsChain) {
  store("W1AB");
  store("K3AX");   // 53
  store("VE3AA");  // 54

  ASSERT_EQ(check("K3AX"), kStatusStop);
  markCallRemoved(s);
  EXPECT_EQ(s.slotWord1[53], kRemovedCall);
  EXPECT_EQ(s.slotWord2[53], kEmptyHead);
  EXPECT_EQ(s.slotLink[53], 54);
  EXPECT_EQ(check("VE3AA"), kStatusStop);  // walked past the removed slot
  EXPECT_EQ(check("K3AX"), kStatusNewChain);
  EXPECT_EQ(s.currentSlot, 54);

  // A removed head is never reported empty again.
  ASSERT_EQ(check("W1AB"), kStatusStop);
  markCallRemoved(s);
  EXPECT_EQ(check("W1AB"), kStatusNewChain);
  store("W1AB");
  EXPECT_EQ(s.currentSlot, 55);
  EXPECT_EQ(s.slotLink[54], 55);
}

TEST_F(DupeTableTest, AFullTableRefusesAChainStoreAndChangesNothing) {
  for (const char* call : {"W1AB", "K3AX", "N3AX", "W3AX", "K4AX", "N4AX"}) store(call);
  ASSERT_EQ(s.lastSlotUsed, s.slotCapacity);
  std::vector<int16> links = s.slotLink;

  ASSERT_EQ(check("W4AX"), kStatusNewChain);
  EXPECT_FALSE(hasRoomToStore(s));
  EXPECT_FALSE(storeCall(s));
  EXPECT_EQ(s.slotLink, links);
  EXPECT_EQ(s.lastSlotUsed, s.slotCapacity);

  ASSERT_EQ(check("W1BB"), kStatusNewHead);  // a head slot needs no room
  EXPECT_TRUE(hasRoomToStore(s));
  EXPECT_TRUE(storeCall(s));
}

// The journal's entry carries only the slots listed as changed: every
// slot a store, an undo or a removal writes must be listed.
TEST_F(DupeTableTest, EverySlotAnOperationWritesIsListedAsChanged) {
  struct Step {
    const char* what;
    std::function<void()> run;
  } steps[] = {
      {"a store in an empty head", [&] { store("W1AB"); }},
      {"a store chained behind the head", [&] { store("K3AX"); }},
      {"a store chained behind that", [&] { store("VE3AA"); }},
      {"X of a chained store", [&] { undoLastStore(s); }},
      {"a removal inside a chain", [&] { ASSERT_EQ(check("K3AX"), kStatusStop); markCallRemoved(s); }},
      {"a store on another sheet", [&] { store("W1AB", 2); }},
      {"X of a head store", [&] { undoLastStore(s); }},
  };
  for (const Step& step : steps) {
    ContestState before = s;
    s.changedSlots.clear();
    step.run();
    for (std::size_t k = 1; k < s.slotWord1.size(); ++k) {
      bool written = s.slotWord1[k] != before.slotWord1[k] || s.slotWord2[k] != before.slotWord2[k] ||
                     s.slotLink[k] != before.slotLink[k];
      bool listed = std::find(s.changedSlots.begin(), s.changedSlots.end(), static_cast<int16>(k)) != s.changedSlots.end();
      EXPECT_TRUE(!written || listed) << step.what << ": slot " << k;
    }
    EXPECT_FALSE(s.changedSlots.empty()) << step.what;
  }
}

}  // namespace
}  // namespace qso
