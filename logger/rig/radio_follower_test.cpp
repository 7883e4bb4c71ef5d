// What the radio's readings do to a contest, and what typing tells it.
#include "rig/radio_follower.h"

#include <gtest/gtest.h>

#include "core/entry_line.h"
#include "entry/band_mode_date.h"
#include "logger/testing/station_rig.h"

namespace qso {
namespace {

RadioReading on(std::uint64_t hz, const std::string& mode) {
  RadioModeKind kind = RadioModeKind::none;
  if (mode == "CW") kind = RadioModeKind::cw;
  else if (mode == "USB" || mode == "LSB") kind = RadioModeKind::phone;
  else if (mode == "PKTUSB") kind = RadioModeKind::data;
  else if (mode == "FM") kind = RadioModeKind::fm;
  return {hz, kind, mode};
}

// A contest of the given sheets on sheet 1, mode SSB, and the radio's
// follower on it.
struct Contest : StationRig {
  explicit Contest(const std::vector<std::string>& sheets, bool hardCopy = false) {
    createNewContest(state, static_cast<int>(sheets.size()), 1e7);
    for (std::size_t p = 0; p < sheets.size(); ++p) state.bandName[p + 1] = sheets[p];
    state.hardCopyAnswer = hardCopy ? "Y" : "N";
    state.currentDate = "06/25/26";
    state.currentMode = "SSB";
    bands.emplace(state);
    follower.emplace(station, *bands);
  }
  // What the screen shows for one reading at a prompt.
  std::string atPrompt(const std::optional<RadioReading>& reading) {
    console.takeTranscript();
    follower->take(reading);
    follower->showLines();
    return console.takeTranscript();
  }
  // A typed command, as the prompt runs it, and what the radio is told after it.
  RadioOrder typed(const std::string& line) {
    CommandTable table;
    addBandModeDateCommands(table, station);
    console.type(line);
    readEntryLine(station);
    bool mode = state.token == "MODE";
    table.find(state.token)->run();
    return mode ? follower->typedMode() : follower->typedBand();
  }
  std::optional<SheetBands> bands;
  std::optional<RadioFollower> follower;
};

// The radio's band picks the sheet with the very screen and printer lines
// of QSY; the mode is taken first, so the status shows it.
TEST(RadioFollower, ABandChangeIsAQsyToItsSheet) {
  Contest byRadio({"20", "40M", "15"}, true);
  byRadio.state.currentMode = "CW";
  Contest byHand({"20", "40M", "15"}, true);
  byHand.state.currentMode = "CW";
  byHand.typed("QSY 40M");

  std::string shown = byRadio.atPrompt(on(7'025'000, "CW"));
  EXPECT_EQ(byRadio.state.sheet(), 2);
  EXPECT_EQ(shown, byHand.console.takeTranscript().substr(std::string("QSY 40M\n").size()));
  EXPECT_EQ(byRadio.printer.lines, byHand.printer.lines);
  EXPECT_EQ(byRadio.state.radioFrequencyHz, 7'025'000u);

  // Along the band, nothing more.
  EXPECT_EQ(byRadio.atPrompt(on(7'030'000, "CW")), "");
  EXPECT_EQ(byRadio.state.radioFrequencyHz, 7'030'000u);
}

TEST(RadioFollower, ABandWithoutASheetIsSaidOnceAndLogsNoFrequency) {
  Contest contest({"20", "40"});
  contest.atPrompt(on(14'025'000, "USB"));
  EXPECT_EQ(contest.atPrompt(on(18'100'000, "USB")), "RADIO ON 17 M: NO LOG SHEET FOR THAT BAND\n");
  EXPECT_EQ(contest.atPrompt(on(18'110'000, "USB")), "");
  EXPECT_EQ(contest.state.sheet(), 1);
  EXPECT_EQ(contest.state.radioFrequencyHz, 0u) << "a 17 m frequency on the 20 m sheet";
  EXPECT_EQ(contest.atPrompt(on(15'000'000, "AM")), "RADIO ON 15000.000 KHZ: NO LOG SHEET FOR THAT FREQUENCY\n");
  EXPECT_EQ(contest.state.radioFrequencyHz, 0u);
  // Back on a band with a sheet: that sheet, whichever was shown.
  contest.atPrompt(on(7'100'000, "LSB"));
  EXPECT_EQ(contest.state.sheet(), 2);
}

// A change of the radio's kind of mode sets the mode, once; the
// operator's own mode of that kind is kept and comes back with it.
TEST(RadioFollower, TheModeFollowsTheKindOfTheRadiosMode) {
  Contest contest({"20"});
  contest.state.currentMode = "PH";
  EXPECT_EQ(contest.atPrompt(on(14'200'000, "USB")), "") << "PH is a phone mode";
  EXPECT_EQ(contest.atPrompt(on(14'025'000, "CW")), "RADIO IN CW: MODE CW\n");
  EXPECT_EQ(contest.atPrompt(on(14'026'000, "CW")), "");
  EXPECT_EQ(contest.atPrompt(on(14'200'000, "USB")), "RADIO IN USB: MODE PH\n");
  EXPECT_EQ(contest.atPrompt(on(14'074'000, "PKTUSB")), "RADIO IN PKTUSB: MODE DIG\n");
  contest.typed("MODE FT8");
  contest.atPrompt(on(14'200'000, "USB"));
  EXPECT_EQ(contest.atPrompt(on(14'074'000, "PKTUSB")), "RADIO IN PKTUSB: MODE FT8\n");
  // A mode hamlib has no kind for leaves the mode as typed.
  EXPECT_EQ(contest.atPrompt(on(14'074'000, "DSTAR")), "");
  EXPECT_EQ(contest.state.currentMode, "FT8");
}

TEST(RadioFollower, ALostRadioIsSaidOnceAndWhenBackItsStateWins) {
  Contest contest({"20", "40"});
  EXPECT_EQ(contest.atPrompt(std::nullopt), "RADIO NOT ANSWERING - BAND AND MODE AS TYPED\n");
  EXPECT_EQ(contest.atPrompt(std::nullopt), "");
  contest.atPrompt(on(14'025'000, "USB"));  // back, on the sheet shown
  contest.typed("QSY 40");
  EXPECT_EQ(contest.state.sheet(), 2);
  contest.state.radioFrequencyHz = 14'025'000;
  EXPECT_EQ(contest.atPrompt(std::nullopt), "RADIO NOT ANSWERING - BAND AND MODE AS TYPED\n");
  EXPECT_EQ(contest.state.radioFrequencyHz, 0u);
  contest.typed("QSY 40");  // while lost: as typed, the radio told nothing
  std::string back = contest.atPrompt(on(14'025'000, "USB"));
  EXPECT_EQ(contest.state.sheet(), 1) << "the radio's band, even where it was before";
  EXPECT_NE(back.find("DATE= 06/25/26  BAND= 20  MODE= SSB\n"), std::string::npos);
  EXPECT_EQ(back.substr(back.size() - 42), "RADIO BACK - BAND AND MODE FROM THE RADIO\n");
}

TEST(RadioFollower, ATypedBandOrModeTellsTheRadio) {
  Contest contest({"20", "40", "FD"});
  contest.atPrompt(on(14'025'000, "CW"));
  contest.state.currentMode = "CW";
  RadioOrder order = contest.typed("QSY 40");
  EXPECT_EQ(order.tuneHz, 7'025'000u);
  EXPECT_EQ(order.mode, "CW");
  EXPECT_EQ(contest.atPrompt(on(7'025'000, "CW")), "") << "the radio where it was told: nothing to follow";

  order = contest.typed("QSY 20 SSB");
  EXPECT_EQ(order.tuneHz, 14'200'000u);
  EXPECT_EQ(order.mode, "USB");
  contest.atPrompt(on(14'200'000, "USB"));
  order = contest.typed("QSY 20");  // on its band already: left where it is
  EXPECT_FALSE(order.tuneHz);
  EXPECT_EQ(order.mode, "");

  EXPECT_EQ(contest.typed("MODE CW").mode, "CW");
  EXPECT_EQ(contest.typed("MODE CW").mode, "");
  EXPECT_EQ(contest.typed("MODE LSB").mode, "LSB");

  order = contest.typed("QSY FD");
  EXPECT_FALSE(order.tuneHz);
  EXPECT_EQ(contest.atPrompt(on(14'200'000, "LSB")), "RADIO NOT SET: LOG SHEET FD HAS NO BAND\n");
  EXPECT_EQ(contest.state.sheet(), 3) << "the typed sheet stays while the radio stays";
  EXPECT_EQ(contest.typed("MODE XYZ").mode, "");
  EXPECT_EQ(contest.atPrompt(on(14'200'000, "LSB")), "RADIO NOT SET: NO RADIO MODE FOR XYZ\n");
}

// 0 Hz is no frequency: the QSO gets none, the sheet stays, and RIG says
// so rather than showing the last frequency.
TEST(RadioFollower, ARadioThatGivesNoFrequencyKeepsNone) {
  Contest contest({"20", "40"});
  contest.atPrompt(on(14'025'000, "CW"));
  ASSERT_EQ(contest.state.radioFrequencyHz, 14'025'000u);
  EXPECT_EQ(contest.atPrompt(on(0, "USB")),
            "RADIO IN USB: MODE SSB\nRADIO GIVES NO FREQUENCY - LOG SHEET AS TYPED\n");
  EXPECT_EQ(contest.state.radioFrequencyHz, 0u);
  EXPECT_EQ(contest.atPrompt(on(0, "USB")), "");
  contest.typed("QSY 40");
  EXPECT_EQ(contest.atPrompt(on(0, "USB")), "");
  EXPECT_EQ(contest.state.sheet(), 2);
  contest.follower->showState("R");
  EXPECT_EQ(contest.console.takeTranscript(),
            "\nRADIO R\nLINKED: NO FREQUENCY FROM THE RADIO, USB, LOG SHEET 40 AS TYPED\n");
  // Its frequency back: followed as ever.
  contest.atPrompt(on(14'030'000, "USB"));
  EXPECT_EQ(contest.state.sheet(), 1);
  EXPECT_EQ(contest.state.radioFrequencyHz, 14'030'000u);
}

TEST(RadioFollower, RigShowsTheRadiosState) {
  Contest contest({"20"});
  contest.follower->showState("127.0.0.1:4532 (HAMLIB NET RIGCTL)");
  EXPECT_EQ(contest.console.takeTranscript(),
            "\nRADIO 127.0.0.1:4532 (HAMLIB NET RIGCTL)\nNOT LINKED - BAND AND MODE AS TYPED\n");
  contest.follower->showState("R", "HOST UNKNOWN");
  EXPECT_EQ(contest.console.takeTranscript(), "\nRADIO R\nNOT LINKED (HOST UNKNOWN) - BAND AND MODE AS TYPED\n");
  contest.atPrompt(on(14'025'500, "CW"));
  contest.follower->showState("R");
  EXPECT_EQ(contest.console.takeTranscript(), "\nRADIO R\nLINKED: 14025.500 KHZ CW, LOG SHEET 20\n");
  contest.atPrompt(on(7'025'000, "CW"));
  contest.follower->showState("R");
  EXPECT_EQ(contest.console.takeTranscript(), "\nRADIO R\nLINKED: 7025.000 KHZ CW, NO LOG SHEET FOR 40 M\n");
}

}  // namespace
}  // namespace qso
