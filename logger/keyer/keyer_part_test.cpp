#include "keyer/keyer_part.h"

#include <gtest/gtest.h>

#include "contest/rules_library.h"
#include "contest/setup_file.h"
#include "contest/file_names.h"
#include "logger/entry/testing/entry_test_fixture.h"
#include "testsupport/temp_folder.h"

#include <unistd.h>

#include <fstream>

namespace qso::keyer {
namespace {

// Every order the part gives, with what the screen showed by then.
struct RecordingKeyer : Keyer {
  explicit RecordingKeyer(const ScriptedConsole& console) : console(console) {}
  void send(const std::string& text, int wpm) override {
    sent.push_back(text + " @" + std::to_string(wpm));
    shownBefore.push_back(console.transcript());
  }
  void setSpeed(int wpm) override { sent.push_back("SPEED " + std::to_string(wpm)); }
  void stop() override { sent.push_back("STOP"); }
  KeyerHealth health() override { return healthNow; }
  std::string name() const override { return "TEST KEYER"; }

  const ScriptedConsole& console;
  std::vector<std::string> sent;
  std::vector<std::string> shownBefore;
  KeyerHealth healthNow = KeyerHealth::answering;
};

struct RecordingPlayer : SoundPlayer {
  void play(const std::string& file) override { played.push_back(file); }
  void stop() override { played.push_back("STOP"); }
  std::vector<std::string> played;
};

struct KeyerPartTest : EntryFixture {
  RecordingKeyer keyer{console};
  RecordingPlayer player;
  std::unique_ptr<KeyerPart> part;

  // The part as the wiring makes it, its files as given.
  void startPart(const std::string& call = "W1AW", const std::string& messages = defaultKeyerMessages()) {
    state.currentMode = "CW";
    if (!messages.empty()) disk.files[kMessagesFileName] = messages;
    part = std::make_unique<KeyerPart>(station, disk, keyer, &player, call);
    part->start();
    addKeyerCommands(table, station, *part);
  }
};

// Run: the call alone sends the call and the exchange before the exchange
// is asked for; the exchange sends the thanks and logs; a dupe and a
// command send nothing.
TEST_F(KeyerPartTest, EnterSendsTheRunMessages) {
  startPart();
  enter("K1ABC", {"59 CT", "1200"});
  ASSERT_EQ(keyer.sent, (std::vector<std::string>{"K1ABC 5NN 1 @28", "TU W1AW @28"}));
  EXPECT_EQ(keyer.shownBefore[0].find("REPORT (OR FULL EXCH)?"), std::string::npos) << "sent at Enter, not after";
  EXPECT_EQ(state.nextQsoNumber, 2);

  keyer.sent.clear();
  enter("K1ABC");  // a dupe
  enter("STAT");
  enter("W2XYZ 59 NY 1201");  // call and exchange on one line: straight to the thanks
  EXPECT_EQ(keyer.sent, (std::vector<std::string>{"TU W1AW @28"}));
}

// Search and pounce: the call sends the station's own call, the exchange
// sends the exchange; a DUPE line makes a dupe send it.
TEST_F(KeyerPartTest, EnterSendsTheSearchAndPounceMessages) {
  startPart("W1AW", defaultKeyerMessages() + "SP DUPE {CALL} B4\n");
  enter("KEYER SP");
  enter("K1ABC", {"59 CT", "1200"});
  enter("K1ABC");
  EXPECT_EQ(keyer.sent, (std::vector<std::string>{"W1AW @28", "5NN 1 @28", "K1ABC B4 @28"}))
      << "the number is the QSO's own until it is logged";
}

TEST_F(KeyerPartTest, KeyerCommandSendsKeysAndChangesSpeed) {
  startPart();
  enter("K1ABC", {"59 CT", "1200"});
  keyer.sent.clear();
  EXPECT_EQ(enter("KEYER F5"), "KEYER F5\n");
  EXPECT_EQ(enter("KEYER UP"), "KEYER UP\nKEYER 30 WPM\n");
  EXPECT_EQ(enter("KEYER 12"), "KEYER 12\nKEYER 12 WPM\n");
  enter("KEYER F1");
  enter("KEYER STOP");
  EXPECT_EQ(keyer.sent, (std::vector<std::string>{"K1ABC @28", "SPEED 30", "SPEED 12", "CQ TEST W1AW W1AW TEST @12",
                                                  "STOP"}));
  EXPECT_EQ(player.played, std::vector<std::string>{"STOP"});
  EXPECT_EQ(enter("KEYER"), "KEYER\nKEYER: TEST KEYER, ANSWERING, 12 WPM, RUN, STATION W1AW\n");
  EXPECT_EQ(enter("KEYER F13"), "KEYER F13\nKEYER TAKES F1 TO F12, RUN, SP, STOP, UP, DOWN OR A SPEED OF 5 TO 60 WPM\n");
}

// A phone message plays its sound file instead of keying.
TEST_F(KeyerPartTest, AWavMessageIsPlayed) {
  startPart("W1AW", "RUN F1 {WAV cq.wav}\n");
  enter("KEYER F1");
  EXPECT_EQ(player.played, std::vector<std::string>{"cq.wav"});
  EXPECT_EQ(keyer.sent, std::vector<std::string>{});
}

// The messages file: written with the defaults when missing, a bad line
// named by its number at start-up.
TEST_F(KeyerPartTest, TheMessagesFileIsWrittenOrItsBadLinesNamed) {
  startPart("W1AW", "");
  EXPECT_EQ(disk.files[kMessagesFileName], defaultKeyerMessages());
  EXPECT_EQ(disk.files.count(kNewMessagesFileName), 0u);
  EXPECT_EQ(console.takeTranscript(), "KEYER MESSAGES WRITTEN TO KEYER.TXT\n");

  setUp({});
  startPart("W1AW", "RUN F1 CQ {MYCALL}\nRUN F2 {RTS}\n");
  EXPECT_EQ(console.takeTranscript(), "KEYER.TXT LINE 2: UNKNOWN MACRO {RTS}: NOT SENT\n");
  EXPECT_EQ(enter("KEYER F2"), "KEYER F2\nNO RUN MESSAGE ON F2\n");
}

// Without --call the call is asked once and kept; a bad answer is asked again.
TEST_F(KeyerPartTest, TheStationCallIsAskedOnceAndKept) {
  console.type("w1");
  console.type("w1aw");
  startPart("");
  EXPECT_EQ(console.takeTranscript(), "STATION CALL FOR THE KEYER? w1\nNOT A CALL SIGN\nSTATION CALL FOR THE KEYER? w1aw\n");
  EXPECT_EQ(disk.files[kStationCallFileName], "W1AW\n");
  EXPECT_EQ(part->stationCall(), "W1AW");

  startPart("");
  EXPECT_EQ(console.takeTranscript(), "") << "asked once";
  EXPECT_EQ(part->stationCall(), "W1AW");
  startPart("K9XX");
  EXPECT_EQ(part->stationCall(), "K9XX") << "--call wins";
}

// A contest set up by its rules knows the station's call: nothing is asked.
TEST_F(KeyerPartTest, TheCallFromTheContestsRules) {
  auto rules = contest::loadRules("OH-QSO-PARTY", {CONTEST_RULES_DIR});
  ASSERT_TRUE(std::holds_alternative<contest::Rules>(rules));
  disk.files[kContestRulesFileName] =
      contest::writeSetup(std::get<contest::Rules>(rules), {"w8ab", {{"instate", "Y"}}}, "VER1");
  startPart("");
  EXPECT_EQ(part->stationCall(), "W8AB");
  EXPECT_EQ(console.takeTranscript().find("STATION CALL"), std::string::npos);
  EXPECT_EQ(disk.files.count(kStationCallFileName), 0u);
}

// A link left under either name of the call's file (by another user of
// the folder) is never written through: the file ends up a file of ours.
TEST_F(KeyerPartTest, TheCallsFileIsNeverWrittenThroughALink) {
  testsupport::TempFolder temp("keyer-part");
  std::string outside = temp.path() + "/outside";
  std::ofstream(outside) << "keep\n";
  RealDisk real(temp.path());
  for (const char* name : {kNewStationCallFileName, kStationCallFileName}) {
    std::string link = temp.path() + "/" + name;
    ASSERT_EQ(::symlink(outside.c_str(), link.c_str()), 0);
    console.type("W1AW");
    KeyerPart asked(station, real, keyer, &player, "");
    asked.start();
    EXPECT_EQ(testsupport::readWholeFile(outside), "keep\n") << name;
    EXPECT_EQ(testsupport::readWholeFile(temp.path() + "/" + kStationCallFileName), "W1AW\n") << name;
    ::unlink((temp.path() + "/" + kStationCallFileName).c_str());
    ::unlink((temp.path() + "/" + kMessagesFileName).c_str());
  }
}

// Said once when the keyer stops answering, once when it is back.
TEST_F(KeyerPartTest, NotAnsweringIsSaidOnceAndOnceWhenBack) {
  startPart();
  console.takeTranscript();
  keyer.healthNow = KeyerHealth::notAnswering;
  part->beforePrompt();
  part->beforePrompt();
  keyer.healthNow = KeyerHealth::answering;
  part->beforePrompt();
  part->beforePrompt();
  EXPECT_EQ(console.takeTranscript(), std::string(kNotAnswering) + "\n" + kAnsweringAgain + "\n");
}

}  // namespace
}  // namespace qso::keyer
