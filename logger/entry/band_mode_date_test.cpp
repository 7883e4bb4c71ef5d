#include "entry/band_mode_date.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/command_table.h"
#include "logger/entry/testing/entry_test_fixture.h"

namespace qso {
namespace {

// The status lines that follow every QSY, for a sheet with nothing logged.
std::string statusOf(const std::string& band, const std::string& mode) {
  return "[CLS]\nDATE= 12/21/86  BAND= " + band + "  MODE= " + mode + "\n SECTIONS WORKED=  0   CONTACTS=  0 \n\n";
}

const std::string kListOfLogs = "NO SUCH LOG. VALID LOGS ARE:\a\n    80\n    40\n    20\n";
const std::string kBandQuestion = "\nWHAT BAND (LOG SHEET) DO YOU WANT ? ";
const std::string kModeRefusal = "INVALID MODE. 3 CHARACTERS MAX.\a\n";
const std::string kModeQuestion = "\nWHAT IS THE MODE ? ";
const std::string kDateQuestion = "\nWHAT IS THE DATE (MM/DD/YY) ? ";

struct BandModeDateTest : EntryFixture {
  void start(const ContestOptions& options) {
    setUp(options);
    addBandModeDateCommands(table, station);
  }
  void SetUp() override { start({.bands = {"80", "40", "20"}}); }
};

TEST_F(BandModeDateTest, QsyWithBandAndModeAsksNothingAndNotesTheChangeOnThePrinter) {
  start({.bands = {"80", "40", "20"}, .hardCopy = true});
  EXPECT_EQ(enter("QSY 40 CW"), "QSY 40 CW\n" + statusOf("40", "CW"));
  EXPECT_EQ(state.currentSheet, 2);
  EXPECT_EQ(state.currentMode, "CW");
  EXPECT_EQ(printer.lines, (std::vector<std::string>{"", "    QSY TO: 40"}));

  // A band alone keeps the mode; extra words after the mode are ignored.
  EXPECT_EQ(enter("QSY 20"), "QSY 20\n" + statusOf("20", "CW"));
  EXPECT_EQ(enter("QSY 80 SSB EXTRA"), "QSY 80 SSB EXTRA\n" + statusOf("80", "SSB"));
  EXPECT_EQ(state.currentSheet, 1);
  EXPECT_EQ(printer.lines,
            (std::vector<std::string>{"", "    QSY TO: 40", "", "    QSY TO: 20", "", "    QSY TO: 80"}));
}

TEST_F(BandModeDateTest, AnUnknownBandListsTheLogsAndAsksUntilAnExactNameComes) {
  // 40M and the empty answer match no sheet; the mode typed on the line
  // still applies once a band is found.
  EXPECT_EQ(enter("QSY 15 CW", {"40M", "", "40"}), "QSY 15 CW\n" + kListOfLogs + kBandQuestion + "40M\n" + kListOfLogs +
                                                       kBandQuestion + "\n" + kListOfLogs + kBandQuestion + "40\n" +
                                                       statusOf("40", "CW"));
  EXPECT_EQ(state.currentSheet, 2);
  EXPECT_EQ(state.currentMode, "CW");
  EXPECT_TRUE(printer.lines.empty()) << "no hard copy";
}

TEST_F(BandModeDateTest, QsyAloneAsksForTheBand) {
  EXPECT_EQ(enter("QSY", {"20"}), "QSY\n" + kBandQuestion + "20\n" + statusOf("20", "SSB"));
  EXPECT_EQ(state.currentSheet, 3);
}

TEST_F(BandModeDateTest, ATooLongModeAfterTheBandIsAskedForAgain) {
  start({.bands = {"80", "40", "20"}, .hardCopy = true});
  EXPECT_EQ(enter("QSY 40 RTTY", {"PSK31", "RY"}), "QSY 40 RTTY\n" + kModeRefusal + kModeQuestion + "PSK31\n" +
                                                       kModeRefusal + kModeQuestion + "RY\n" + statusOf("40", "RY"));
  EXPECT_EQ(state.currentSheet, 2);
  EXPECT_EQ(state.currentMode, "RY");
  EXPECT_EQ(printer.lines, (std::vector<std::string>{"", "    QSY TO: 40"}));
}

TEST_F(BandModeDateTest, WithASingleSheetQsyChangesNothing) {
  start({.bands = {"20"}, .hardCopy = true});
  EXPECT_EQ(enter("QSY 40 CW"), "QSY 40 CW\n" + statusOf("20", "SSB"));
  EXPECT_EQ(enter("QSY"), "QSY\n" + statusOf("20", "SSB"));
  EXPECT_EQ(state.currentSheet, 1);
  EXPECT_EQ(state.currentMode, "SSB");
  EXPECT_TRUE(printer.lines.empty());
}

struct Dialogue {
  std::string line;
  std::vector<std::string> answers;
  std::string screen;
  std::string value;  // the mode or date it leaves
};

TEST_F(BandModeDateTest, ModeTakesTheWordOrAsksAndRefusesMoreThanThreeCharacters) {
  const std::vector<Dialogue> cases = {
      {"MODE CW", {}, "MODE CW\n", "CW"},
      {"MODE  FM  EXTRA", {}, "MODE  FM  EXTRA\n", "FM"},
      {"MODE", {"RY"}, "MODE\n" + kModeQuestion + "RY\n", "RY"},
      {"MODE RTTY", {"CW"}, "MODE RTTY\n" + kModeRefusal + kModeQuestion + "CW\n", "CW"},
      {"MODE", {""}, "MODE\n" + kModeQuestion + "\n", ""},
  };
  for (const Dialogue& c : cases) {
    state.currentMode = "SSB";
    EXPECT_EQ(enter(c.line, c.answers), c.screen) << c.line;
    EXPECT_EQ(state.currentMode, c.value) << c.line;
  }
  // An empty mode leaves the prompt line ending in the dash after the band.
  showPrompt(station);
  EXPECT_EQ(console.takeTranscript(), "\nLOGGER READY FOR QSO # 1 -80-\nCOMMAND OR CALL:");
}

TEST_F(BandModeDateTest, DateTakesTheWordOrAsksAndRefusesMoreThanEightCharacters) {
  const std::vector<Dialogue> cases = {
      {"DATE 12/22/86", {}, "DATE 12/22/86\n", "12/22/86"},
      {"DATE", {"12/23/86"}, "DATE\n" + kDateQuestion + "12/23/86\n", "12/23/86"},
      {"DATE 12/21/1986",
       {"12/21/86"},
       "DATE 12/21/1986\nDATE TOO LONG\a\n" + kDateQuestion + "12/21/86\n",
       "12/21/86"},
      {"DATE", {"DEC 21 86", ""}, "DATE\n" + kDateQuestion + "DEC 21 86\nDATE TOO LONG\a\n" + kDateQuestion + "\n", ""},
  };
  for (const Dialogue& c : cases) {
    EXPECT_EQ(enter(c.line, c.answers), c.screen) << c.line;
    EXPECT_EQ(state.currentDate, c.value) << c.line;
  }
  EXPECT_EQ(state.currentTime, "") << "only the clock sets the time";
}

TEST_F(BandModeDateTest, WithTheClockDateReadsTheClockAndLeavesATypedDateUnread) {
  state.clockAnswer = "Y";
  EXPECT_EQ(enter("DATE 12/21/86"), "DATE 12/21/86\n");
  EXPECT_EQ(state.currentDate, "12-21-2026");
  EXPECT_EQ(state.currentTime, "1407");
  nextToken(state);
  EXPECT_EQ(state.token, "12/21/86");
}

// Start-up runs the steps with nothing typed: each one asks.
TEST_F(BandModeDateTest, StartUpStepsAskAndThePrinterGetsTheContestHeader) {
  start({.bands = {"80", "40", "20"}, .hardCopy = true});
  state.contestName = "SWEEPSTAKES";
  state.entryLine.clear();
  state.token.clear();
  console.type("11/08/86");
  console.type("40");
  console.type("CW");
  changeDate(station);
  state.contestDate = state.currentDate;
  printContestHeader(station);
  changeBand(station);
  changeMode(station);
  EXPECT_EQ(console.takeTranscript(), kDateQuestion + "11/08/86\n" + kBandQuestion + "40\n" + kModeQuestion + "CW\n");
  EXPECT_EQ(state.currentSheet, 2);
  EXPECT_EQ(state.currentMode, "CW");
  EXPECT_EQ(printer.lines, (std::vector<std::string>{"", "", "    CONTEST: SWEEPSTAKES", "    DATE:    11/08/86", "",
                                                     "", "    QSY TO: 40"}));
}

}  // namespace
}  // namespace qso
