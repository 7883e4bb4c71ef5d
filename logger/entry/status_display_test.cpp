#include "entry/status_display.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "entry/band_mode_date.h"
#include "logger/entry/testing/entry_test_fixture.h"

namespace qso {
namespace {

struct StatusDisplayTest : EntryFixture {
  void start(const ContestOptions& options) {
    setUp(options);
    addBandModeDateCommands(table, station);
    addStatusCommand(table, station);
  }
  void SetUp() override { start({.bands = {"40", "20"}}); }

  // The multipliers of group g, set as the call entry would leave them.
  void worked(int g, const std::vector<std::string>& names) {
    state.multiplierCount[g] = static_cast<int16>(names.size());
    for (std::size_t k = 0; k < names.size(); ++k) {
      state.multiplierName[g][k + 1] = names[k];
      state.multiplierQsos[g][k + 1] = 1;
    }
  }
};

TEST_F(StatusDisplayTest, StatusLinesShowTheSheetAndItsCounts) {
  state.currentSheet = 2;
  state.currentMode = "CW";
  state.sheetQsoCount[2] = 12;
  worked(1, {"CT", "ME", "NH", "VT", "MA"});
  EXPECT_EQ(enter("STAT EXTRA"),
            "STAT EXTRA\n[CLS]\nDATE= 12/21/86  BAND= 20  MODE= CW\n"
            " SECTIONS WORKED=  5   CONTACTS=  12 \n\n"
            "------ MULTIPLIERS WORKED ------\n"
            "CT      ME      NH      VT      MA\n");
}

TEST_F(StatusDisplayTest, ASharedGroupCountsOverAllSheetsAndContactsPerSheet) {
  logged("W1AB 59 CT 1234");
  logged("K1XX 59 NH 1235");
  enter("QSY 20");
  logged("W1AB 59 CT 1236");
  EXPECT_EQ(enter("STAT"),
            "STAT\n[CLS]\nDATE= 12/21/86  BAND= 20  MODE= SSB\n"
            " SECTIONS WORKED=  2   CONTACTS=  1 \n\n"
            "------ MULTIPLIERS WORKED ------\nCT      NH\n");
  EXPECT_EQ(enter("QSY 40"),
            "QSY 40\n[CLS]\nDATE= 12/21/86  BAND= 40  MODE= SSB\n"
            " SECTIONS WORKED=  2   CONTACTS=  2 \n\n");
  EXPECT_EQ(state.multiplierGroup, 1);
}

TEST_F(StatusDisplayTest, SeparateGroupsShowTheSheetsOwnMultipliersUnderItsName) {
  start({.bands = {"40", "20"}, .separateMultipliers = true});
  logged("W1AB 59 CT 1234");
  logged("K1XX 59 NH 1235");
  enter("QSY 20");
  EXPECT_EQ(state.multiplierGroup, 2);
  logged("W1AB 59 ME 1236");
  EXPECT_EQ(enter("STAT"),
            "STAT\n[CLS]\nDATE= 12/21/86  BAND= 20  MODE= SSB\n"
            " SECTIONS WORKED=  1   CONTACTS=  1 \n\n"
            "------ MULTIPLIERS WORKED ON 20 ------\nME\n");
  enter("QSY 40");
  EXPECT_EQ(enter("STAT"),
            "STAT\n[CLS]\nDATE= 12/21/86  BAND= 40  MODE= SSB\n"
            " SECTIONS WORKED=  2   CONTACTS=  2 \n\n"
            "------ MULTIPLIERS WORKED ON 40 ------\nCT      NH\n");
}

TEST_F(StatusDisplayTest, NamesGoEightToALineAtEveryEighthColumn) {
  struct Case {
    std::vector<std::string> names;
    std::string list;  // what follows the heading line
  };
  const std::vector<Case> cases = {
      {{}, ""},
      {{"CT", "ME", "NH", "VT", "MA", "RI", "NY", "NJ"},
       "CT      ME      NH      VT      MA      RI      NY      NJ\n\n"},
      {{"CT", "ME", "NH", "VT", "MA", "RI", "NY", "NJ", "PA"},
       "CT      ME      NH      VT      MA      RI      NY      NJ\nPA\n"},
      // A name that runs past the next column pushes the next one to a new
      // line, at the column it was due at.
      {{"CT", "NEWHAMPSHIRE", "NH", "VT"}, "CT      NEWHAMPSHIRE\n                NH      VT\n"},
      {{"CT", "ME", "NH", "VT", "MA", "RI", "NY", "NEWJERSEY", "PA"},
       "CT      ME      NH      VT      MA      RI      NY      NEWJERSEY\nPA\n"},
  };
  for (const Case& c : cases) {
    worked(1, c.names);
    showStatus(station);
    console.takeTranscript();
    showMultipliersWorked(station);
    EXPECT_EQ(console.takeTranscript(), "------ MULTIPLIERS WORKED ------\n" + c.list) << c.names.size();
  }
}

}  // namespace
}  // namespace qso
