#include "core/startup.h"

#include <gtest/gtest.h>

#include "contest/program_end.h"
#include "logger/testing/station_rig.h"

namespace qso {
namespace {

// Free memory that leaves room for two sheets but not three.
constexpr double kRoomForTwoSheets = 3918;

const std::string kBanner =
    "[CLS]\n\n\n[REV]" + std::string(13, ' ') + "KESTOVAN" + std::string(38, ' ') + "\n[NOR]\n\n";

std::string helpMenu() {
  const char* rows[] = {"    KESTOVAN MENU",
                        "",
                        " '?' DISPLAYS THIS MENU",
                        " 'QSY <BAND> <MODE>' CHANGES BANDS",
                        " 'DATE <MM/DD/YY>' CHANGES DATE",
                        " 'MODE <MODE>' CHANGES MODES",
                        " 'QRT' SAVES ALL CALLS AND EXITS",
                        " 'QRX' SAVES ALL CALLS AND STOPS TIMER",
                        " 'SAVE' SAVES ALL CALLS AND RESUMES",
                        "        (NOTE: ALLOW 2-3 MIN FOR SAVE)",
                        " 'TIME' SHOWS TOTAL TIME USED AND RATE",
                        " 'STAT' GIVES STATUS ON CURRENT BAND",
                        " 'SCORE' GIVES RUNNING TOTAL SCORE",
                        " 'EDIT <QSO #>' EDITS ANY LOGGED ENTRY",
                        " 'X' DELETES THE LAST ENTRY",
                        " '-' ABORTS CURRENT ENTRY",
                        " ENTRY FORMAT: 'CALL EXCHANGE <UTC>'",
                        " ENTER THE CALL ONLY FOR DUPE CHECK",
                        " ENTER CALL AND '?' TO LIST BANDS",
                        "       ON WHICH A STATION IS NEEDED",
                        " <> DENOTES OPTIONAL ENTRIES"};
  std::string menu = "[CLS]\n[REV]";
  for (const char* row : rows) {
    std::string line = row;
    menu += line + std::string(39 - line.size(), ' ') + "\n";
  }
  return menu + "[NOR]";
}

struct StartupTest : ::testing::Test, StationRig {
  StartupTest() : StationRig({}, {1986, 12, 21, 7, 5, 30}) {}
  StartupSteps steps;
  CommandTable table;
  std::vector<std::string> ran;

  // Runs start-up to the first prompt, where the script ends.
  void runUntilInputEnds(std::vector<std::string> input, double freeBytes = kRoomForTwoSheets) {
    for (const std::string& line : input) console.type(line);
    try {
      startProgram(station, freeBytes, steps, table);
      FAIL() << "start-up returned";
    } catch (const ProgramEnd& end) {
      EXPECT_EQ(end.kind(), ProgramEnd::Kind::inputEnded);
    }
  }
};

// A points answer that no 16-bit integer holds is redone exactly like a
// word: the same lines, and the question at once again.
TEST(StartupQuestions, APointsAnswerTooLargeIsRedoneLikeAnyBadAnswer) {
  for (const char* bad : {"ABC", "32768", "-32769", "1E9"}) {
    StationRig rig({"N", "N", "N", "FIELD DAY", "1", "20", bad, "1"});
    StartupSteps steps;
    CommandTable table;
    EXPECT_THROW(startProgram(rig.station, kRoomForTwoSheets, steps, table), ProgramEnd);
    const std::string& transcript = rig.console.transcript();
    EXPECT_NE(transcript.find(std::string("\nHOW MANY POINTS PER QSO ? ") + bad +
                              "\n\nRedo from start\nHOW MANY POINTS PER QSO ? 1\n"),
              std::string::npos)
        << bad << ":\n"
        << transcript.substr(transcript.find("POINTS"));
  }
}

TEST_F(StartupTest, NewContestWithEveryRefusalOfTheSetUp) {
  runUntilInputEnds({"N",         "n",                             // a lower-case n starts over
                     "N",         "N",   "Y", "",    "FIELD DAY",  //
                     "0",         "1.5", "3", "2",                 // below 1, not whole, too many, accepted
                     "TOOLONGXX", "20",  "0", "-3",  "1",          //
                     "20",        "20M", "2",                      // a duplicate, then one that differs
                     "Y",         "N",   "",  "1200"});

  std::string expected =
      kBanner +
      "\nARE YOU USING A REAL TIME CLOCK TO LOG THE TIME (Y/N)? N\n"
      "\nNEW CONTEST (N) OR RESUME (R) ? n\n\a\n" +
      kBanner +
      "\nARE YOU USING A REAL TIME CLOCK TO LOG THE TIME (Y/N)? N\n"
      "\nNEW CONTEST (N) OR RESUME (R) ? N\n"
      "\nWANT HARD COPY WHILE LOGGING (Y/N) ? Y\n"
      "TURN ON PRINTER. <CR> WHEN READY ? \n"
      "\nWHAT IS THE CONTEST NAME ? FIELD DAY\n"
      "\nNOTE: FOR CONTESTS IN WHICH YOU CANNOT WORK STATIONS\n"
      "AGAIN ON ADDITIONAL BANDS, SPECIFY ONE LOG HERE AND USE THE\n"
      "'MODE' SPECIFIER TO RECORD BAND CHANGES.\n"
      "\nHOW MANY LOGS DO YOU NEED (USUALLY ONE PER BAND) ? 0\n\n\a\n"
      "\nHOW MANY LOGS DO YOU NEED (USUALLY ONE PER BAND) ? 1.5\n\n\a\n"
      "\nHOW MANY LOGS DO YOU NEED (USUALLY ONE PER BAND) ? 3\n\nTOO MANY\a\n"
      "\nHOW MANY LOGS DO YOU NEED (USUALLY ONE PER BAND) ? 2\n\n"
      "\nWHAT BAND IS LOG SHEET # 1 \n (E.G. 80,20,144,1296 OR EVEN 10GHZ) ? TOOLONGXX\n\aNAME TOO LONG\n"
      "\nWHAT BAND IS LOG SHEET # 1 \n (E.G. 80,20,144,1296 OR EVEN 10GHZ) ? 20\n"
      "\nHOW MANY POINTS PER QSO ? 0\n\a\n"
      "\nHOW MANY POINTS PER QSO ? -3\n\a\n"
      "\nHOW MANY POINTS PER QSO ? 1\n"
      "\nBANDS SPECIFIED: 20  \n\n"
      "\nWHAT BAND IS LOG SHEET # 2 \n (E.G. 80,20,144,1296 OR EVEN 10GHZ) ? 20\nDUPLICATE BAND\a\n"
      "\nWHAT BAND IS LOG SHEET # 2 \n (E.G. 80,20,144,1296 OR EVEN 10GHZ) ? 20M\n"
      "\nHOW MANY POINTS PER QSO ? 2\n"
      "\nBANDS SPECIFIED: 20  20M  \n\n"
      "\nARE THERE SEPARATE MULTIPLIERS ON EACH BAND (Y/N) ? Y\n"
      "\nYOU HAVE TWO OPTIONS FOR THE EXCHANGE: YOU CAN HAVE THE\n"
      "ENTIRE EXCHANGE CONSTITUTE THE MULTIPLIER, OR DIVIDE OTHER\n"
      "INFORMATION FROM THE MULTIPLIER WITH A SPACE (E.G. '599 ENY')\n\n"
      "IS THE WHOLE EXCHANGE THE MULTIPLIER (Y/N) ? N\n"
      "BE SURE TO PUT A SPACE BETWEEN THE REPORT AND MULTIPLIER.\n"
      "\nSPACE IS AVAILABLE FOR APPROXIMATELY 53 CONTACTS.  GOOD LUCK!\n" +
      helpMenu() +
      "\n<CR> WHEN READY TO LOG STARTING TIME? \n"
      "ENTER THE TIME IN UTC (FORMAT: 0000)? 1200\n"
      "\nLOGGER READY FOR QSO # 1 -20-\nCOMMAND OR CALL:";
  EXPECT_EQ(console.transcript(), expected);

  EXPECT_EQ(state.contestName, "FIELD DAY");
  EXPECT_EQ(state.sheetCount, 2);
  EXPECT_EQ(state.bandName[1], "20");
  EXPECT_EQ(state.bandName[2], "20M");
  EXPECT_EQ(state.pointsPerQso[1], 1);
  EXPECT_EQ(state.pointsPerQso[2], 2);
  EXPECT_EQ(state.separateMultipliers, 1);
  EXPECT_EQ(state.slotCapacity, 53);
  EXPECT_EQ(state.lastSlotUsed, 52);
  EXPECT_EQ(state.firstOverflowSlot, 53);
  EXPECT_EQ(state.slotWord1[52], kEmptyHead);
  EXPECT_EQ(state.slotWord1[53], 0);
  EXPECT_EQ(state.periodCount, 1);
  EXPECT_EQ(state.periodStart[1], "1200");
  EXPECT_TRUE(state.hardCopy());
}

TEST_F(StartupTest, OneSheetAsksNoMultiplierQuestionAndOtherAnswersCountAsNo) {
  runUntilInputEnds({"Y", "N", "YES", "CQ WW", "1", "", "1", "", ""}, 1e9);
  std::string transcript = console.transcript();
  EXPECT_EQ(transcript.find("TURN ON PRINTER"), std::string::npos);
  EXPECT_EQ(transcript.find("SEPARATE MULTIPLIERS"), std::string::npos);
  EXPECT_EQ(transcript.find("BE SURE TO PUT A SPACE"), std::string::npos);
  EXPECT_NE(transcript.find("APPROXIMATELY 32767 CONTACTS"), std::string::npos);  // bounded by 16 bits
  EXPECT_EQ(state.bandName[1], "");                                               // an empty name is a name
  EXPECT_FALSE(state.hardCopy());
  EXPECT_EQ(state.separateMultipliers, 0);
  // With the clock the start time is read, not asked.
  EXPECT_EQ(state.periodStart[1], "0705");
  EXPECT_EQ(transcript.find("ENTER THE TIME IN UTC"), std::string::npos);
}

TEST_F(StartupTest, CapacityBoundaryLeavesAtLeastOneOverflowSlot) {
  // F = 2956 gives 26 slots for one sheet: refused; 2962 gives 27.
  ContestState refused;
  EXPECT_FALSE(createNewContest(refused, 1, 2956));
  EXPECT_TRUE(refused.slotWord1.empty());
  ContestState accepted;
  ASSERT_TRUE(createNewContest(accepted, 1, 2962));
  EXPECT_EQ(accepted.slotCapacity, 27);
  EXPECT_EQ(accepted.lastSlotUsed, 26);
  ContestState negative;
  EXPECT_FALSE(createNewContest(negative, 2, 2000 + 800 * 2 - 1));
}

TEST_F(StartupTest, ResumeRunsTheLoaderAndTheCommonTailInOrder) {
  steps.resumeContest = [&] {
    ran.push_back("resume");
    createResumedContest(state, 1, 100);
    state.contestName = "FIELD DAY";
    state.contestDate = "06/25/83";
    state.bandName[1] = "20";
    state.hardCopyAnswer = "Y";
  };
  steps.openContestLog = [&] { ran.push_back("open"); };
  steps.changeDate = [&] {
    ran.push_back("date");
    state.currentDate = "06/26/83";
  };
  steps.printContestHeader = [&] { ran.push_back("header"); };
  steps.changeBand = [&] { ran.push_back("band"); };
  steps.changeMode = [&] { ran.push_back("mode"); };
  runUntilInputEnds({"N", "R", "", "0800"});
  EXPECT_EQ(ran, (std::vector<std::string>{"resume", "open", "date", "header", "band", "mode"}));
  EXPECT_NE(console.transcript().find("\nRESUMING FIELD DAY OF 06/25/83\n"), std::string::npos);
  EXPECT_EQ(state.contestDate, "06/25/83");  // only a new contest takes the date
  EXPECT_EQ(state.firstOverflowSlot, 27);
}

}  // namespace
}  // namespace qso
