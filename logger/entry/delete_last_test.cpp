#include "entry/delete_last.h"

#include <gtest/gtest.h>

#include "core/command_table.h"
#include "logger/entry/testing/entry_test_fixture.h"

namespace qso {
namespace {

using DeleteLastTest = EntryFixture;

TEST_F(DeleteLastTest, TakesBackAHeadSlotStoreOnceAndGivesTheNumberOutAgain) {
  logged("W1AB 59 CT 1234");
  EXPECT_EQ(enter("X"), "X\n DELETED\n");
  EXPECT_EQ(state.slotWord1[1], kEmptyHead);
  EXPECT_EQ(state.lastSlotUsed, 26);
  EXPECT_EQ(state.sheetQsoCount[1], 0);
  EXPECT_EQ(state.multiplierCount[1], 0);
  EXPECT_EQ(state.undoSlot, 0);
  EXPECT_TRUE(printer.lines.empty());

  showPrompt(station);
  EXPECT_EQ(console.takeTranscript(), "\nLOGGER READY FOR QSO # 1 -20-SSB\nCOMMAND OR CALL:");
  EXPECT_EQ(enter("X"), "X\nCAN'T DELETE\a\n");

  // The next QSO takes the number and overwrites the record.
  EXPECT_EQ(enter("W1AB 59 CT 1234"), "W1AB 59 CT 1234\n * NEW MULTIPLIER *\n...LOGGING\n");
  logged("K3AX 59 NH 1235");
  enter("X");
  logged("N3AX 59 ME 1236");
  EXPECT_EQ(record(2), "12/21/861236N3AX      20   SSB  59 *      ME   ");
}

// The QSO that takes the number back never keeps the frequency of the one
// taken back.
TEST_F(DeleteLastTest, TheNextQsoOnTheNumberHasItsOwnFrequency) {
  state.radioFrequencyHz = 14'025'000;
  logged("W1AB 59 CT 1234");
  enter("X");
  state.radioFrequencyHz = 0;  // the radio gone
  logged("K3AX 59 CT 1235");
  std::optional<QsoCompanion> companion = log.readCompanion(1);
  ASSERT_TRUE(companion);
  EXPECT_EQ(companion->frequencyHz, 0u);
}

TEST_F(DeleteLastTest, TakesBackAChainStoreAndFreesItsSlot) {
  logged("W1AB 59 CT 1234");
  Tables before = tablesOf(state);
  logged("K3AX 59 CT 1235");
  ASSERT_EQ(state.slotLink[1], 27);
  enter("X");
  EXPECT_EQ(state.slotLink[1], 0);
  EXPECT_EQ(state.lastSlotUsed, 26);
  Tables after = tablesOf(state);
  after.undoSlot = before.undoSlot;            // the only difference: no second X
  after.slotWord1[27] = before.slotWord1[27];  // a freed slot keeps its stale words
  after.slotWord2[27] = before.slotWord2[27];
  EXPECT_EQ(after, before);
  EXPECT_EQ(enter("K3AX", {"-"}), "K3AX\n -OK- REPORT (OR FULL EXCH)? -\nABORTED\n") << "K3AX is no longer a dupe";
}

TEST_F(DeleteLastTest, EntriesThatLogNothingInBetweenDoNotMatter) {
  setUp({.hardCopy = true});
  logged("W1AB 59 CT 1234");
  enter("W1AB 59 CT 1234");    // dupe
  enter("K1A");                // invalid
  enter("W1AB?");              // query
  enter("K3AX 59 NH", {"-"});  // aborted at the time, leaving NH in `multiplier`
  printer.lines.clear();
  EXPECT_EQ(enter("X"), "X\n DELETED\n");
  EXPECT_EQ(state.multiplierCount[1], 0);
  EXPECT_EQ(state.slotWord1[1], kEmptyHead);
  EXPECT_EQ(printer.lines, (std::vector<std::string>{"-- PREVIOUS CALL DELETED --"}));
}

TEST_F(DeleteLastTest, AfterAQsyTakesBackFromTheSheetTheQsoWasLoggedOn) {
  setUp({.bands = {"40", "20"}, .separateMultipliers = true});
  logged("W1AB 59 CT 1234");
  logged("K3AX 59 CT 1235");
  state.currentSheet = 2;
  logged("W1AB 59 CT 1236");
  state.currentSheet = 1;  // QSY back before X
  enter("X");
  EXPECT_EQ(state.sheetQsoCount, (std::vector<int16>{0, 2, 0}));
  EXPECT_EQ(state.multiplierCount, (std::vector<int16>{0, 1, 0}));
  EXPECT_EQ(state.multiplierQsos[1][1], 2);
  EXPECT_EQ(state.slotWord1[27], kEmptyHead);
  EXPECT_EQ(state.slotWord1[1], -31121);
  EXPECT_EQ(state.nextQsoNumber, 3);
}

}  // namespace
}  // namespace qso
