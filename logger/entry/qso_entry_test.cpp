#include "entry/qso_entry.h"

#include <gtest/gtest.h>

#include "entry/call_sign.h"
#include "logger/entry/testing/entry_test_fixture.h"

namespace qso {
namespace {

const std::string kDupeBanner =
    "\a\n[REV]**************************************\n"
    "**  IT'S A DUPE  **  BOO  **  HISS  **\n"
    "**************************************\n[NOR]";

using QsoEntryTest = EntryFixture;

TEST_F(QsoEntryTest, AFullLineLogsWithoutAQuestion) {
  EXPECT_EQ(enter("W1AB 59 CT 1234"), "W1AB 59 CT 1234\n * NEW MULTIPLIER *\n...LOGGING\n");
  EXPECT_EQ(record(1), "12/21/861234W1AB      20   SSB  59 *      CT   ");
  EXPECT_EQ(state.nextQsoNumber, 2);
  EXPECT_EQ(state.sheetQsoCount[1], 1);
  EXPECT_EQ(state.undoSlot, 1);
  EXPECT_EQ(state.slotWord1[1], -31121);

  // A multiplier worked before keeps the mark "-".
  EXPECT_EQ(enter("  K3AX   599  CT  1235  EXTRA"), "  K3AX   599  CT  1235  EXTRA\n...LOGGING\n");
  EXPECT_EQ(record(2), "12/21/861235K3AX      20   SSB  599 - CT       ");
  EXPECT_EQ(state.multiplierQsos[1][1], 2);
  EXPECT_EQ(state.undoSlot, 1);  // the chain slot's predecessor
  EXPECT_EQ(state.lastSlotUsed, 27);
}

TEST_F(QsoEntryTest, MissingPartsAreAskedFor) {
  EXPECT_EQ(enter("W1AB", {"59 CT", "1234"}),
            "W1AB\n -OK- REPORT (OR FULL EXCH)? 59 CT\nUTC? 1234\n * NEW MULTIPLIER *\n...LOGGING\n");
  EXPECT_EQ(enter("K3AX", {"", "59", "CT 1235"}),
            "K3AX\n -OK- REPORT (OR FULL EXCH)? \nREPORT (OR FULL EXCH)? 59\nMULTIPLIER? CT 1235\n"
            "...LOGGING\n");
  EXPECT_EQ(enter("N3AX 59", {"CT", ""}), "N3AX 59\nMULTIPLIER? CT\nUTC? \n...LOGGING\n");
  EXPECT_EQ(record(3), "12/21/86    N3AX      20   SSB  59 - CT        ");  // an empty time is logged
  EXPECT_EQ(state.nextQsoNumber, 4);
}

TEST_F(QsoEntryTest, WholeExchangeIsTheMultiplier) {
  setUp({.wholeExchange = true});
  EXPECT_EQ(enter("W1AB", {"NH 1234"}), "W1AB\n -OK- MULTIPLIER? NH 1234\n * NEW MULTIPLIER *\n...LOGGING\n");
  EXPECT_EQ(record(1), "12/21/861234W1AB      20   SSB   *      NH     ");
  EXPECT_EQ(state.report, "");

  // Two words: the second is taken as the time.
  enter("K3AX 59 NH");
  EXPECT_EQ(record(2), "12/21/86NH  K3AX      20   SSB   *      59     ");
}

// A call history's exchange is offered at the question of a call typed
// alone and taken only by Enter there; anything typed wins, and a form it
// does not fit is not offered.
TEST_F(QsoEntryTest, TheExpectedExchangeIsTakenOnlyWhenConfirmed) {
  station.expectedExchange = [](const std::string& call) -> std::string {
    if (call == "W1AW") return "59 CT";
    if (call == "K1DOK") return "B06";
    return "";
  };
  EXPECT_EQ(enter("W1AW", {"", "1234"}),
            "W1AW\n -OK- REPORT (OR FULL EXCH) [59 CT]? \nUTC? 1234\n * NEW MULTIPLIER *\n...LOGGING\n");
  EXPECT_EQ(record(1), "12/21/861234W1AW      20   SSB  59 *      CT   ");
  enter("X");
  EXPECT_EQ(enter("W1AW", {"57 MA", "1235"}),
            "W1AW\n -OK- REPORT (OR FULL EXCH) [59 CT]? 57 MA\nUTC? 1235\n * NEW MULTIPLIER *\n...LOGGING\n");
  EXPECT_EQ(record(1), "12/21/861235W1AW      20   SSB  57 *      MA   ");
  enter("X");
  // "-" at the offered question drops the entry like any other.
  real before = state.nextQsoNumber;
  EXPECT_EQ(enter("W1AW", {"-"}), "W1AW\n -OK- REPORT (OR FULL EXCH) [59 CT]? -\nABORTED\n");
  EXPECT_EQ(state.nextQsoNumber, before);
  // Typed with the call: nothing offered, nothing taken.
  EXPECT_EQ(enter("W1AW 59", {"ME", "1236"}), "W1AW 59\nMULTIPLIER? ME\nUTC? 1236\n * NEW MULTIPLIER *\n...LOGGING\n");
  // One field for a question that takes two, and a call it does not know.
  EXPECT_EQ(enter("K1DOK", {"59 NH", "1237"}), "K1DOK\n -OK- REPORT (OR FULL EXCH)? 59 NH\nUTC? 1237\n * NEW MULTIPLIER *\n...LOGGING\n");
  EXPECT_EQ(enter("N1XX", {"", "59 NH", "1238"}),
            "N1XX\n -OK- REPORT (OR FULL EXCH)? \nREPORT (OR FULL EXCH)? 59 NH\nUTC? 1238\n...LOGGING\n");

  setUp({.wholeExchange = true});
  EXPECT_EQ(enter("K1DOK", {"", "1239"}), "K1DOK\n -OK- MULTIPLIER [B06]? \nUTC? 1239\n * NEW MULTIPLIER *\n...LOGGING\n");
  EXPECT_EQ(enter("W1AW", {"CT", "1240"}), "W1AW\n -OK- MULTIPLIER? CT\nUTC? 1240\n * NEW MULTIPLIER *\n...LOGGING\n");
}

TEST_F(QsoEntryTest, AnExchangeOver14CharactersIsAskedForAgain) {
  logged("W1AB 1234 ABCDEFGHIJ 0100");  // 4 + 10 is the most
  EXPECT_EQ(enter("K3AX 12345 ABCDEFGHIJ 0100", {"599 CT 0101"}),
            "K3AX 12345 ABCDEFGHIJ 0100\n\aEXCHANGE EXCEEDS 14 CHARACTERS\n\n"
            "REPORT (OR FULL EXCH)? 599 CT 0101\n * NEW MULTIPLIER *\n...LOGGING\n");
  EXPECT_EQ(record(2), "12/21/860101K3AX      20   SSB  599 *      CT  ");

  setUp({.wholeExchange = true});
  EXPECT_EQ(enter("W1AB ABCDEFGHIJKLMNO", {"NH", "1234"}),
            "W1AB ABCDEFGHIJKLMNO\n\aEXCHANGE EXCEEDS 14 CHARACTERS\n\nMULTIPLIER? NH\nUTC? 1234\n"
            " * NEW MULTIPLIER *\n...LOGGING\n");
}

TEST_F(QsoEntryTest, AMinusAtAnyFollowUpQuestionDropsTheEntry) {
  struct Abort {
    bool wholeExchange;
    std::string line, answer, shown;
  };
  const Abort cases[] = {
      {false, "W1AB", "5-9", "W1AB\n -OK- REPORT (OR FULL EXCH)? 5-9\nABORTED\n"},
      {false, "W1AB 59", "-", "W1AB 59\nMULTIPLIER? -\nABORTED\n"},
      {false, "W1AB 59 CT", "-", "W1AB 59 CT\nUTC? -\nABORTED\n"},
      {true, "W1AB", "-", "W1AB\n -OK- MULTIPLIER? -\nABORTED\n"},
      {true, "W1AB NH", "12-34", "W1AB NH\nUTC? 12-34\nABORTED\n"},
  };
  for (const Abort& c : cases) {
    setUp({.wholeExchange = c.wholeExchange});
    Tables before = tablesOf(state);
    EXPECT_EQ(enter(c.line, {c.answer}), c.shown);
    EXPECT_EQ(tablesOf(state), before) << c.line;
    EXPECT_EQ(record(1), "") << c.line;
  }
}

TEST_F(QsoEntryTest, DupesAndInvalidCallsChangeNothing) {
  logged("W1AB 59 CT 1234");
  Tables before = tablesOf(state);
  EXPECT_EQ(enter("W1AB/4 59 CT 1235"), "W1AB/4 59 CT 1235\n" + kDupeBanner);
  EXPECT_EQ(enter("W1AB"), "W1AB\n" + kDupeBanner);
  EXPECT_EQ(enter("stat"), "stat\nINVALID ENTRY. PLEASE TRY AGAIN.\a\n");
  EXPECT_EQ(enter("   "), "   \nINVALID ENTRY. PLEASE TRY AGAIN.\a\n");
  EXPECT_EQ(enter(std::string(5000, 'W') + " 59 CT"),
            std::string(5000, 'W') + " 59 CT\nINVALID ENTRY. PLEASE TRY AGAIN.\a\n");
  EXPECT_EQ(tablesOf(state), before);
}

TEST_F(QsoEntryTest, TheClockGivesDateAndTimeAndTheRecordKeepsATwoDigitYear) {
  setUp({.hardCopy = true});
  state.clockAnswer = "Y";
  EXPECT_EQ(enter("W1AB 59 CT 1234"), "W1AB 59 CT 1234\n * NEW MULTIPLIER *\n...LOGGING\n");
  EXPECT_EQ(record(1), "12-21-261407W1AB      20   SSB  59 *      CT   ");
  EXPECT_EQ(printer.lines,
            (std::vector<std::string>{" 1   12-21-2026 1407   20    SSB   W1AB        59 CT       *     "}));
}

TEST_F(QsoEntryTest, TheHardCopyLineFollowsTheColumns) {
  setUp({.hardCopy = true});
  logged("W1AB 59 CT 1234");
  logged("K3AX 59 CT 1235");
  state.nextQsoNumber = 1234;  // four digits fill columns 1 to 6
  logged("N3AX 599 NH 1236");
  EXPECT_EQ(printer.lines, (std::vector<std::string>{
                               " 1   12/21/86   1234   20    SSB   W1AB        59 CT       *     ",
                               " 2   12/21/86   1235   20    SSB   K3AX        59 CT       -",
                               " 1234 ",
                               "     12/21/86   1236   20    SSB   N3AX        599 NH      *     ",
                           }));
  EXPECT_EQ(record(1234), "12/21/861236N3AX      20   SSB  599 *      NH  ");
}

TEST_F(QsoEntryTest, NoHardCopyWhenItIsOff) {
  logged("W1AB 59 CT 1234");
  EXPECT_TRUE(printer.lines.empty());
}

TEST_F(QsoEntryTest, AQueryListsTheSheetsWhereTheCallIsNeeded) {
  setUp({.bands = {"80", "40", "20"}});
  state.currentSheet = 2;
  logged("W1AB 59 CT 1234");
  state.currentSheet = 1;
  Tables before = tablesOf(state);
  EXPECT_EQ(enter("W1AB?"), "W1AB?\n\n W1AB NEEDED ON:\n         * 80\n           20\n\n");
  EXPECT_EQ(enter("K3AX?"), "K3AX?\n\n K3AX NEEDED ON:\n         * 80\n           40\n           20\n\n");
  EXPECT_EQ(tablesOf(state), before);

  for (int sheet : {1, 3}) {
    state.currentSheet = static_cast<real>(sheet);
    logged("W1AB 59 CT 1234");
  }
  EXPECT_EQ(enter("W1AB/P?"), "W1AB/P?\n\n W1AB/P NEEDED ON:\n\n");
  EXPECT_EQ(enter("K1A?"), "K1A?\nINVALID ENTRY. PLEASE TRY AGAIN.\a\n");
}

// Other positions' logs as a team part answers for them: (sheet, call) pairs.
class OtherPositions : public OtherLogs {
 public:
  struct Logged {
    std::string sheet, call;
    OtherQso qso;
  };
  std::vector<Logged> logged;
  std::optional<OtherQso> workedOn(const std::string& sheetName, PackedCall call) override {
    for (const Logged& l : logged) {
      std::optional<PackedCall> packed = packCall(l.call);
      if (l.sheet == sheetName && packed && packed->word1 == call.word1 && packed->word2 == call.word2) return l.qso;
    }
    return std::nullopt;
  }
};

TEST_F(QsoEntryTest, ACallAnotherPositionLoggedOnASheetOfThisNameIsADupe) {
  setUp({.bands = {"80", "40", "20"}});
  OtherPositions others;
  others.logged = {{"80", "W1AB/P", {"RUN2", 17, "1201"}}, {"20", "W1AB", {"S3", 4, "1159"}}};
  station.otherLogs = &others;
  Tables before = tablesOf(state);
  const std::string worked = "\n WORKED BY RUN2 AS QSO # 17 AT 1201\n";
  EXPECT_EQ(enter("W1AB 59 CT 1234"), "W1AB 59 CT 1234\n" + kDupeBanner + worked.substr(1));
  EXPECT_EQ(enter("W1AB"), "W1AB\n" + kDupeBanner + worked.substr(1));
  EXPECT_EQ(tablesOf(state), before);
  // The sheet's own log answers first; another sheet of the team is no dupe here.
  state.currentSheet = 2;
  logged("W1AB 59 CT 1234");
  EXPECT_EQ(enter("W1AB"), "W1AB\n" + kDupeBanner);
  // CALL? leaves out every sheet some position worked it on.
  state.currentSheet = 1;
  EXPECT_EQ(enter("W1AB?"), "W1AB?\n\n W1AB NEEDED ON:\n\n");
  EXPECT_EQ(enter("K3AX?"), "K3AX?\n\n K3AX NEEDED ON:\n         * 80\n           40\n           20\n\n");
}

TEST_F(QsoEntryTest, AFullMultiplierGroupRefusesTheQsoBeforeAnythingChanges) {
  setUp({.hardCopy = true});
  for (int j = 1; j <= kMaxMultipliers; ++j) {
    state.multiplierName[1][j] = "M" + std::to_string(j);
    state.multiplierQsos[1][j] = 1;
  }
  state.multiplierCount[1] = kMaxMultipliers;
  Tables before = tablesOf(state);
  EXPECT_EQ(enter("W1AB 59 NEW 1234"), "W1AB 59 NEW 1234\nMULTIPLIER TABLE FULL. QSO NOT LOGGED.\a\n");
  EXPECT_EQ(tablesOf(state), before);
  EXPECT_EQ(record(1), "");
  EXPECT_TRUE(printer.lines.empty());

  EXPECT_EQ(enter("W1AB 59 M7 1234"), "W1AB 59 M7 1234\n...LOGGING\n");
  EXPECT_EQ(state.multiplierQsos[1][7], 2);
}

TEST_F(QsoEntryTest, AFullDupeTableRefusesAChainedCallAtOnce) {
  setUp({.overflowSlots = 1});
  logged("W1AB 59 CT 1234");
  logged("K3AX 59 CT 1235");  // the one chain slot
  Tables before = tablesOf(state);
  EXPECT_EQ(enter("N3AX 59 CT 1236"), "N3AX 59 CT 1236\nDUPE TABLE FULL. QSO NOT LOGGED.\a\n");
  EXPECT_EQ(enter("N3AX"), "N3AX\nDUPE TABLE FULL. QSO NOT LOGGED.\a\n");
  EXPECT_EQ(tablesOf(state), before);
  EXPECT_EQ(enter("K3AX"), "K3AX\n" + kDupeBanner);  // dupes are still found
  logged("W1BB 59 CT 1237");                         // a free head slot still takes a call
}

}  // namespace
}  // namespace qso
