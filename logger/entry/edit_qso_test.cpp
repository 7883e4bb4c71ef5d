#include "entry/edit_qso.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "logger/entry/testing/entry_test_fixture.h"

namespace qso {
namespace {

using ::testing::EndsWith;
using ::testing::StartsWith;

const std::string kEditDupeBanner =
    "\a\n[REV]**************************************\n"
    "**  IT'S A DUPE  **  BOO  **  HISS  **\n"
    "**************************************\n[NOR]";

// The operator's answers to a confirmed edit; empty keeps an item.
struct Answers {
  std::string date{}, time{}, call{}, band{}, mode{}, report{};
  std::string multiplier = "CT";
  std::string isNew = "N";
  std::string ok = "Y";
};

struct EditQsoTest : EntryFixture {
  // The lines an edit reads after "CHANGE THIS RECORD (Y/N) " is answered Y.
  std::vector<std::string> answers(const Answers& a) const {
    std::vector<std::string> lines = {"Y", a.date, a.time, a.call, a.band, a.mode};
    if (!state.wholeExchange()) lines.push_back(a.report);
    lines.insert(lines.end(), {a.multiplier, a.isNew, a.ok});
    return lines;
  }
  std::string edit(int n, const Answers& a) { return enter("EDIT " + std::to_string(n), answers(a)); }

  // What an edit that changes nothing leaves: only X is gone.
  Tables untouched() const {
    Tables t = tablesOf(state);
    t.undoSlot = 0;
    return t;
  }
};

TEST_F(EditQsoTest, ChangesTheCallOnTheSameSheet) {
  setUp({.hardCopy = true});
  logged("W1AB 59 CT 1234");
  printer.lines.clear();

  EXPECT_EQ(enter("EDIT 1", {"Y", "", "", "WA2XYZ", "", "", "", "", "CT", "N", "Y"}),
            "EDIT 1\n[CLS]\n"
            "    DATE:    12/21/86\n"
            "    TIME:    1234\n"
            "    CALL:    W1AB\n"
            "    BAND:    20\n"
            "    MODE:    SSB\n"
            "    EXCHANGE:59\n"
            "    M'PLIER: CT\n"
            "\n"
            "CHANGE THIS RECORD (Y/N) ? Y\n"
            "\n"
            "           INSTRUCTIONS\n"
            "\n"
            "HIT <CR> TO LEAVE AN ITEM UNCHANGED.\n"
            "TO CHANGE, ENTER NEW VALUE <CR>.\n"
            "TO DELETE THIS ENTRY, CHANGE CALL TO '*'.\n"
            "\n"
            "    DATE:    12/21/86? \n"
            "    TIME:    1234? \n"
            "    CALL:    W1AB? WA2XYZ\n"
            "    BAND:    20? \n"
            "    MODE:    SSB? \n"
            "    EXCHANGE:59? \n"
            "    M'PLIER: CT? \n"
            " YOU MUST INPUT THE MULTIPLIER \n"
            "    M'PLIER: CT? CT\n"
            "IS THIS A NEW MULTIPLIER? N\n"
            "  12/21/86  1234  WA2XYZ  20  SSB  59  -  CT\n"
            "\n"
            "OK (Y/N) ? Y\n");

  EXPECT_EQ(state.slotWord1[1], kRemovedCall);
  EXPECT_EQ(state.slotWord2[1], kEmptyHead);
  EXPECT_EQ(state.slotWord1[24], -447);
  EXPECT_EQ(state.slotWord2[24], 1807);
  EXPECT_EQ(state.sheetQsoCount[1], 1);
  EXPECT_EQ(state.multiplierQsos[1][1], 1);
  EXPECT_EQ(state.nextQsoNumber, 2);
  EXPECT_EQ(record(1), "12/21/861234WA2XYZ    20   SSB  59 - CT        ");
  // The edit line is the printer's record; no log line from the entry's old values.
  EXPECT_EQ(printer.lines,
            (std::vector<std::string>{"  ** EDIT ON REC # 1 : 12/21/86 1234 WA2XYZ     20    SSB   59 - CT        "}));

  EXPECT_EQ(enter("W1AB", {"-"}), "W1AB\n -OK- REPORT (OR FULL EXCH)? -\nABORTED\n") << "W1AB is gone";
  EXPECT_THAT(enter("WA2XYZ"), StartsWith("WA2XYZ\n\a")) << "WA2XYZ is a dupe now";
}

TEST_F(EditQsoTest, RefusesANumberOutsideTheLog) {
  logged("W1AB 59 CT 1234");
  Tables before = tablesOf(state);
  for (const char* line : {"EDIT 0", "EDIT ABC", "EDIT 2", "EDIT 1E30", "EDIT .5"})
    EXPECT_EQ(enter(line), std::string(line) + "\nINVALID QSO #\a\n");
  EXPECT_EQ(enter("EDIT", {""}), "EDIT\nWHAT QSO# DO YOU WANT TO EDIT ? \nINVALID QSO #\a\n");
  EXPECT_EQ(tablesOf(state), before);
  EXPECT_THAT(enter("EDIT", {"1.9", "N"}), StartsWith("EDIT\nWHAT QSO# DO YOU WANT TO EDIT ? 1.9\n[CLS]\n"));
}

TEST_F(EditQsoTest, NoAtTheFirstQuestionChangesNothingAndXStillWorks) {
  logged("W1AB 59 CT 1234");
  Tables before = tablesOf(state);
  std::string shown = enter("EDIT 1", {"N"});
  EXPECT_THAT(shown, EndsWith("\nCHANGE THIS RECORD (Y/N) ? N\n[CLS]"));
  EXPECT_EQ(tablesOf(state), before);
  EXPECT_EQ(enter("X"), "X\n DELETED\n");
}

TEST_F(EditQsoTest, NoAtOkChangesNothingButXIsGone) {
  logged("W1AB 59 CT 1234");
  std::string bytes = record(1);
  Tables expected = untouched();
  std::string shown = edit(1, {.call = "K3AX", .multiplier = "NH", .ok = "N"});
  EXPECT_THAT(shown, EndsWith("OK (Y/N) ? N\n[CLS]ABORTED\n"));
  EXPECT_EQ(tablesOf(state), expected);
  EXPECT_EQ(record(1), bytes);
  EXPECT_EQ(enter("X"), "X\nCAN'T DELETE\a\n");
}

TEST_F(EditQsoTest, AStarDeletesTheQsoAndKeepsItsNumber) {
  logged("W1AB 59 CT 1234");
  logged("K3AX 59 NH 1235");
  edit(1, {.call = "*"});
  EXPECT_EQ(state.slotWord1[1], kRemovedCall);
  EXPECT_EQ(state.sheetQsoCount[1], 1);
  EXPECT_EQ(state.multiplierCount[1], 1);  // CT is gone, NH moved into its place
  EXPECT_EQ(state.multiplierName[1][1], "NH");
  EXPECT_EQ(state.nextQsoNumber, 3);
  EXPECT_EQ(record(1), "12/21/861234*         20   SSB  59 - *         ");

  // A deleted entry has nothing to take off the tables.
  Tables expected = untouched();
  edit(1, {.multiplier = "*"});
  EXPECT_EQ(tablesOf(state), expected);
}

TEST_F(EditQsoTest, RefusalsAfterOkChangeNeitherTablesNorRecord) {
  struct Refusal {
    Answers answers;
    std::string ending;
  };
  const Refusal cases[] = {
      {{.call = "W1AB/4", .multiplier = "NH"}, kEditDupeBanner},  // already on the sheet
      {{.call = "K1A"}, "OK (Y/N) ? Y\n\aINVALID CALL SIGN\n"},
      {{.call = "K3AX?"}, "OK (Y/N) ? Y\n\aINVALID CALL SIGN\n"},
      {{.band = "15"}, "OK (Y/N) ? Y\n\aINVALID BAND\n"},
  };
  for (const Refusal& c : cases) {
    setUp({.bands = {"40", "20"}});
    logged("W1AB 59 CT 1234");
    logged("K3AX 59 NH 1235");
    std::string bytes = record(2);
    Tables expected = untouched();
    std::string shown = edit(2, c.answers);
    EXPECT_THAT(shown, EndsWith(c.ending)) << c.answers.call << c.answers.band;
    EXPECT_EQ(tablesOf(state), expected) << c.answers.call << c.answers.band;
    EXPECT_EQ(record(2), bytes);
  }
}

TEST_F(EditQsoTest, ABandMoveCarriesCallCountsAndMultiplierToTheOtherSheet) {
  setUp({.bands = {"40", "20"}, .separateMultipliers = true, .hardCopy = true});
  logged("W1AB 59 CT 1234");
  state.currentSheet = 2;
  logged("K3AX 59 NH 1235");
  printer.lines.clear();

  std::string shown = edit(1, {.band = "20"});
  EXPECT_THAT(shown, EndsWith("OK (Y/N) ? Y\n * NEW MULTIPLIER *\n"));
  EXPECT_EQ(state.slotWord1[1], kRemovedCall);
  EXPECT_EQ(state.slotLink[27], 53);  // behind K3AX in the 20 table
  EXPECT_EQ(state.slotWord1[53], -31121);
  EXPECT_EQ(state.sheetQsoCount, (std::vector<int16>{0, 0, 2}));
  EXPECT_EQ(state.multiplierCount, (std::vector<int16>{0, 0, 2}));
  EXPECT_EQ(state.multiplierName[2][2], "CT");
  EXPECT_EQ(state.currentSheet, 2);
  EXPECT_EQ(record(1), "12/21/861234W1AB      20   SSB  59 - CT        ");
  ASSERT_EQ(printer.lines.size(), 1u);
  EXPECT_EQ(printer.lines[0].substr(0, 22), "  ** EDIT ON REC # 1 :");
}

TEST_F(EditQsoTest, SheetNamesCutInTheRecordStillFindTheirSheet) {
  setUp({.bands = {"40", "160MTR", "40 M"}});
  state.currentSheet = 2;
  logged("W1AB 59 CT 1234");
  state.currentSheet = 3;
  logged("K3AX 59 NH 1235");
  ASSERT_EQ(record(1).substr(22, 5), "160MT");
  ASSERT_EQ(record(2).substr(22, 5), "40 M ");

  edit(1, {.multiplier = "ME"});  // the record's sheet is 160MTR, not a move
  EXPECT_EQ(state.sheetQsoCount, (std::vector<int16>{0, 0, 1, 1}));
  EXPECT_EQ(state.multiplierName[1][1], "NH");
  EXPECT_EQ(state.multiplierName[1][2], "ME");
  edit(1, {.band = "160MTR", .multiplier = "ME"});  // the full name is the same sheet
  EXPECT_EQ(state.sheetQsoCount, (std::vector<int16>{0, 0, 1, 1}));
  EXPECT_EQ(record(1).substr(22, 5), "160MT");

  edit(2, {.call = "N3AX", .multiplier = "NH"});  // on the sheet named "40 M", not "40"
  EXPECT_EQ(state.sheetQsoCount, (std::vector<int16>{0, 0, 1, 1}));
  EXPECT_EQ(record(2), "12/21/861235N3AX      40 M SSB  59 - NH        ");
  state.currentSheet = 3;
  EXPECT_THAT(enter("N3AX"), StartsWith("N3AX\n\a"));
}

// The log keeps "10GHZ" for both sheets: the companion file tells them
// apart, and without it the edit is refused rather than guessed.
TEST_F(EditQsoTest, EditsTheRightOfTwoSheetsThatShareTheirFirstFiveCharacters) {
  setUp({.bands = {"10GHZNB", "10GHZ"}});
  state.currentSheet = 2;
  logged("W1AB 59 CT 1234");
  logged("K3AX 59 CT 1235");
  ASSERT_EQ(record(1).substr(22, 5), "10GHZ");

  std::string shown = edit(1, {.call = "*"});
  EXPECT_NE(shown.find("    BAND:    10GHZ\n"), std::string::npos);
  EXPECT_EQ(state.sheetQsoCount, (std::vector<int16>{0, 0, 1}));
  EXPECT_EQ(enter("W1AB", {"-"}), "W1AB\n -OK- REPORT (OR FULL EXCH)? -\nABORTED\n") << "W1AB left sheet 2";

  edit(2, {.call = "N3AX"});
  EXPECT_EQ(state.sheetQsoCount, (std::vector<int16>{0, 0, 1}));
  EXPECT_THAT(enter("N3AX"), StartsWith("N3AX\n\a")) << "N3AX went onto sheet 2";

  // Shown by its whole name, a band can be moved between the two.
  edit(2, {.band = "10GHZNB", .multiplier = "CT"});
  EXPECT_EQ(state.sheetQsoCount, (std::vector<int16>{0, 1, 0}));
  shown = edit(2, {.band = "10GHZ", .multiplier = "CT"});
  EXPECT_NE(shown.find("    BAND:    10GHZNB\n"), std::string::npos);
  EXPECT_EQ(state.sheetQsoCount, (std::vector<int16>{0, 0, 1}));

  // A log from before the companion file: no guess.
  disk.files["CONTSTLX"].clear();
  Tables before = tablesOf(state);
  std::string bytes = record(2);
  EXPECT_THAT(enter("EDIT 2", {"Y"}), EndsWith("\nCHANGE THIS RECORD (Y/N) ? Y\n\aINVALID BAND\n"));
  EXPECT_EQ(tablesOf(state), before);
  EXPECT_EQ(record(2), bytes);
}

// The radio's frequency goes with the QSO through an edit, but not to a
// sheet of another band: a QSO moved to 40 is no longer on 14 MHz.
TEST_F(EditQsoTest, KeepsTheFrequencyOnItsBandOnly) {
  setUp({.bands = {"20", "20M", "40"}});
  state.radioFrequencyHz = 14'025'000;
  logged("W1AB 59 CT 1234");
  logged("K3AX 59 CT 1235");
  logged("N2BB 59 CT 1236");
  auto frequencyOf = [this](int n) {
    std::optional<QsoCompanion> companion = log.readCompanion(n);
    return companion ? companion->frequencyHz : 1;
  };
  ASSERT_EQ(frequencyOf(1), 14'025'000u);

  edit(1, {.call = "W1XY"});
  edit(2, {.band = "20M"});
  edit(3, {.band = "40"});
  EXPECT_EQ(frequencyOf(1), 14'025'000u);
  EXPECT_EQ(frequencyOf(2), 14'025'000u) << "20M is the same band";
  EXPECT_EQ(frequencyOf(3), 0u);
}

// The log cuts the exchange to 15 characters; the edit works on it as typed.
TEST_F(EditQsoTest, WorksOnTheExchangeAsTypedNotAsTheLogCutIt) {
  logged("VE3ABC 599 ONTARIO 1234");
  ASSERT_EQ(record(1).substr(32), "599 *      ONTA");
  std::string shown = edit(1, {.call = "VE3XYZ", .multiplier = "ONTARIO"});
  EXPECT_NE(shown.find("    M'PLIER: ONTARIO\n"), std::string::npos);
  EXPECT_EQ(state.multiplierCount[1], 1);
  EXPECT_EQ(state.multiplierQsos[1][1], 1) << "ONTARIO counted twice";
}

TEST_F(EditQsoTest, ARecordOfNoSheetIsRefusedBeforeAnythingChanges) {
  logged("W1AB 59 CT 1234");
  QsoRecord stray{"12/21/86", "1234", "W1AB", "15", "SSB", "59 - CT"};
  log.writeQso(1, stray, {.sheet = 1});
  std::string bytes = record(1);
  Tables before = tablesOf(state);
  std::string shown = enter("EDIT 1", {"Y"});
  EXPECT_THAT(shown, EndsWith("\nCHANGE THIS RECORD (Y/N) ? Y\n\aINVALID BAND\n"));
  EXPECT_EQ(tablesOf(state), before);
  EXPECT_EQ(record(1), bytes);
}

TEST_F(EditQsoTest, WholeExchangeHasNoReportItem) {
  setUp({.wholeExchange = true});
  logged("W1AB NH 1234");
  std::string shown = edit(1, {.multiplier = "ME", .isNew = "Y"});
  EXPECT_NE(shown.find("    MODE:    SSB\n    M'PLIER: NH\n"), std::string::npos);
  EXPECT_NE(shown.find("    MODE:    SSB? \n    M'PLIER: NH? ME\n"), std::string::npos);
  EXPECT_NE(shown.find("\n  12/21/86  1234  W1AB  20  SSB    *       ME\n"), std::string::npos);
  EXPECT_EQ(record(1), "12/21/861234W1AB      20   SSB   *      ME     ");
  EXPECT_EQ(state.multiplierName[1][1], "ME");
  EXPECT_EQ(state.multiplierCount[1], 1);
}

TEST_F(EditQsoTest, AFullMultiplierGroupUndoesTheWholeEdit) {
  for (int j = 1; j < kMaxMultipliers; ++j) {
    state.multiplierName[1][j] = "M" + std::to_string(j);
    state.multiplierQsos[1][j] = 1;
  }
  state.multiplierCount[1] = kMaxMultipliers - 1;
  logged("W1AB 59 LAST 1234");  // fills the group
  logged("K3AX 59 M1 1235");

  std::string bytes = record(2);
  Tables expected = untouched();
  std::string shown = edit(2, {.call = "N3AX", .multiplier = "NEW"});
  EXPECT_THAT(shown, EndsWith("OK (Y/N) ? Y\n\aMULTIPLIER TABLE FULL. RECORD NOT CHANGED.\n"));
  EXPECT_EQ(tablesOf(state), expected);
  EXPECT_EQ(record(2), bytes);

  // The only QSO of a multiplier leaves room for the one it is changed to.
  edit(1, {.multiplier = "NEW"});
  EXPECT_EQ(state.multiplierCount[1], kMaxMultipliers);
  EXPECT_EQ(state.multiplierName[1][kMaxMultipliers], "NEW");
}

TEST_F(EditQsoTest, AFullDupeTableRefusesTheNewCall) {
  setUp({.overflowSlots = 1});
  logged("W1AB 59 CT 1234");
  logged("K3AX 59 CT 1235");
  std::string bytes = record(1);
  Tables expected = untouched();
  std::string shown = edit(1, {.call = "N3AX"});
  EXPECT_THAT(shown, EndsWith("OK (Y/N) ? Y\n\aDUPE TABLE FULL. RECORD NOT CHANGED.\n"));
  EXPECT_EQ(tablesOf(state), expected);
  EXPECT_EQ(record(1), bytes);
}

}  // namespace
}  // namespace qso
