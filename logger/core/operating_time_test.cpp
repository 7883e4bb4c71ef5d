#include "core/operating_time.h"

#include <gtest/gtest.h>

#include "logger/testing/station_rig.h"

namespace qso {
namespace {

struct OperatingTimeTest : ::testing::Test, StationRig {
  CommandTable table;
  int saves = 0;

  OperatingTimeTest() {
    addTimeCommands(table, station, [this] { ++saves; });
  }
  void period(const std::string& start) {
    console.type("");
    console.type(start);
    beginPeriod(station);
  }
  std::string timeCommand(const std::string& stop) {
    console.type(stop);
    console.takeTranscript();
    table.find("TIME")->run();
    return console.takeTranscript();
  }
};

TEST_F(OperatingTimeTest, TimeShowsTheOpenPeriodWithoutClosingIt) {
  period("0900");
  state.nextQsoNumber = 46;
  EXPECT_EQ(timeCommand("1130"),
            "\nENTER THE TIME IN UTC? 1130\n"
            "\nTIME USED SO FAR: 2 HRS  30 MINS\n"
            "\nOVERALL RATE:   18 QSOS PER HOUR\n");
  EXPECT_EQ(state.elapsedHours, 0);
  EXPECT_EQ(timeCommand("1045"),
            "\nENTER THE TIME IN UTC? 1045\n"
            "\nTIME USED SO FAR: 1 HRS  45 MINS\n"
            "\nOVERALL RATE:   25.71428 QSOS PER HOUR\n");  // 45 / 1.75 in single precision
  EXPECT_EQ(state.periodStop[1], "1045");
  EXPECT_EQ(state.periodEndQso[1], 46);
}

TEST_F(OperatingTimeTest, StopTimesAreReadAsTheOperatorTypedThem) {
  struct Case {
    const char* start;
    const char* stop;
    float hours;
  } cases[] = {
      {"2330", "0030", 1.0f},    // past midnight
      {"1200", "1200", 0.0f},    // same minute
      {"0000", "12:30", 0.2f},   // read up to the colon: 0012
      {"0000", "ABC", 0.0f},     // no number counts as 0000
      {"0000", "0975", 10.25f},  // minutes beyond 59 taken as they come
      {"0900", "7D77", 15.0f},   // too large for a real: counts as 0000, the next day
  };
  for (const Case& c : cases) {
    state = ContestState();
    period(c.start);
    console.type(c.stop);
    closePeriod(station);
    EXPECT_FLOAT_EQ(state.elapsedHours, c.hours) << c.start << "-" << c.stop;
  }
}

TEST_F(OperatingTimeTest, NothingIsShownWhileNoTimeHasBeenUsedAndRateIsZeroWithoutQsos) {
  period("1200");
  EXPECT_EQ(timeCommand("1200"), "\nENTER THE TIME IN UTC? 1200\n");
  EXPECT_EQ(timeCommand("1400"),
            "\nENTER THE TIME IN UTC? 1400\n\nTIME USED SO FAR: 2 HRS  0 MINS\n\nOVERALL RATE:   0 QSOS PER HOUR\n");
}

TEST_F(OperatingTimeTest, QrxClosesSavesAndWaitsForTheNextStart) {
  period("0900");
  state.nextQsoNumber = 2;
  for (const char* line : {"1100", "", "1300"}) console.type(line);
  table.find("QRX")->run();
  EXPECT_EQ(saves, 1);
  EXPECT_EQ(state.elapsedHours, 2);
  EXPECT_EQ(state.periodCount, 2);
  EXPECT_EQ(state.periodStart[2], "1300");
  EXPECT_NE(console.transcript().find("OVERALL RATE:   .5 QSOS PER HOUR"), std::string::npos);
}

TEST_F(OperatingTimeTest, TheClockGivesUtcDateAndTime) {
  clock.set({1986, 12, 21, 7, 5, 30});
  state.clockAnswer = "Y";
  readClock(station);
  EXPECT_EQ(state.currentDate, "12-21-1986");
  EXPECT_EQ(state.currentTime, "0705");
  EXPECT_EQ(recordDate("12-21-2026"), "12-21-26");
  EXPECT_EQ(recordDate("12/21/86"), "12/21/86");
}

TEST_F(OperatingTimeTest, ASixteenthPeriodReusesTheLastAndNeverWritesPastTheLog) {
  state.clockAnswer = "Y";
  for (int p = 1; p <= 15; ++p) {
    console.type("");
    beginPeriod(station);
  }
  console.takeTranscript();
  clock.set({2026, 12, 22, 10, 0, 0});
  console.type("");
  beginPeriod(station);
  EXPECT_EQ(state.periodCount, 15);
  EXPECT_EQ(state.periodStart[15], "1000");
  EXPECT_EQ(console.takeTranscript(),
            "\n<CR> WHEN READY TO LOG STARTING TIME? \nTIME LOG FULL. PERIOD 15 CONTINUES.\a\n");
}

}  // namespace
}  // namespace qso
