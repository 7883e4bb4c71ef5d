/*
 * Tests the text side of the keyer with plain strings, needing neither a keyer nor a disk. The
 * parsing tests look at both results together: the messages kept in each set and the problem lines
 * in file order. The expansion table gives every case the same exchange, calls and number, so only
 * the message and the mode explain a difference.
 */
#include "keyer/keyer_messages.h"

#include <gtest/gtest.h>

namespace qso::keyer {
namespace {

// These defaults are parsed right after being written at a first start, so a problem in them would
// be shown to the operator at once.
TEST(KeyerMessages, TheDefaultsParseAndFillBothSets) {
  ParsedMessages parsed = parseKeyerMessages(defaultKeyerMessages());
  EXPECT_EQ(parsed.problems, std::vector<std::string>{});
  for (OperatingSet set : {OperatingSet::run, OperatingSet::searchAndPounce}) {
    for (int f = 1; f <= 12; ++f) EXPECT_TRUE(parsed.messages.find(set, "F" + std::to_string(f))) << f;
    EXPECT_TRUE(parsed.messages.find(set, "ENTER-CALL"));
    EXPECT_TRUE(parsed.messages.find(set, "ENTER-EXCH"));
    EXPECT_FALSE(parsed.messages.find(set, "DUPE")) << "a dupe sends nothing unless asked";
  }
}

// Each bad line is named with its number and left out; the good ones around it stay.
TEST(KeyerMessages, ABadLineIsNamedWithItsNumber) {
  ParsedMessages parsed = parseKeyerMessages(
      "# comment\n"
      "RUN F1 CQ {MYCALL}\n"
      "RUN F13 TOO FAR\n"
      "RUN F2 {MYCAL} K\n"
      "SP F1\n"
      "SPEED 99\n"
      "HELLO\n"
      "RUN F3 5NN-TU\n"
      "RUN F4 {CALL\n"
      "EXCHANGE {EXCH}\n"
      "RUN F5 \x1b" "4\n"
      "RUN F6 CALL} K\n"
      "sp f2 {rst}\t{cutnr}\r\n");
  // EXCHANGE may not hold {EXCH}, since the exchange would then stand for itself.
  EXPECT_EQ(parsed.problems, (std::vector<std::string>{
                                 "LINE 3: NO KEY F13 (F1 TO F12, ENTER-CALL, ENTER-EXCH, DUPE)",
                                 "LINE 4: UNKNOWN MACRO {MYCAL}: NOT SENT",
                                 "LINE 5: NO MESSAGE FOR F1",
                                 "LINE 6: SPEED IS 5 TO 60 WPM",
                                 "LINE 7: NOT A MESSAGE: START WITH RUN, SP, SPEED OR EXCHANGE",
                                 "LINE 8: '-' ALONE: WRITE {-} TO CHANGE THE SPEED: NOT SENT",
                                 "LINE 9: A { WITHOUT ITS }: NOT SENT",
                                 "LINE 10: UNKNOWN MACRO {EXCH}",
                                 "LINE 11: A CONTROL CHARACTER: NOT SENT",
                                 "LINE 12: A } WITHOUT ITS {: NOT SENT",
                             }));
  EXPECT_TRUE(parsed.messages.find(OperatingSet::run, "F1"));
  EXPECT_FALSE(parsed.messages.find(OperatingSet::run, "F2"));
  EXPECT_TRUE(parsed.messages.find(OperatingSet::searchAndPounce, "F2")) << "lower case and CR LF are taken";
}

TEST(KeyerMessages, MacrosExpand) {
  KeyerMessages messages;
  // {EXCH} turns into this text, whose own macros are filled in too: 109 in CW gives 5NN 1TN.
  messages.exchange = "{RST} {CUTNR}";
  struct Case {
    const char* message;
    const char* mode;
    const char* text;
    const char* wav;
  };
  // Keyed text comes out in upper case, while the sound file's name keeps the case it was written
  // in.
  const Case cases[] = {
      {"cq test {MYCALL}", "CW", "CQ TEST W1AW", ""},
      {"{call} {exch}", "CW", "K1ABC/P 5NN 1TN", ""},
      {"{NR}", "CW", "109", ""},
      {"{RST}", "SSB", "59", ""},
      {"{+}{CALL}{-} TU", "CW", "+K1ABC/P- TU", ""},
      {"{WAV cq.wav}", "SSB", "", "cq.wav"},
  };
  for (const Case& c : cases) {
    ExpandedMessage out = expandMessage(c.message, messages, {"W1AW", "K1ABC/P", 109, c.mode});
    EXPECT_EQ(out.error, "") << c.message;
    EXPECT_EQ(out.text, c.text) << c.message;
    EXPECT_EQ(out.wavFile, c.wav) << c.message;
  }
  EXPECT_EQ(expandMessage("{FOO}", messages, {}).error, "UNKNOWN MACRO {FOO}");
}

TEST(KeyerMessages, StationCalls) {
  for (const char* good : {"W1AW", "DL1ABC/P", "9A1A", "PA/ON4XX"}) EXPECT_TRUE(isStationCall(good)) << good;
  // In order: empty, too short, no digit, no letter, a hyphen, lower case, and 13 characters where
  // 12 is the most.
  for (const char* bad : {"", "W1", "WAW", "1234", "W1AW-1", "w1aw", "ABCDEFGHIJ123"})
    EXPECT_FALSE(isStationCall(bad)) << bad;
}

}  // namespace
}  // namespace qso::keyer
