#include "console/screen.h"

#include <gtest/gtest.h>

#include "contest/program_end.h"
#include "testsupport/scripted_console.h"

namespace qso {
namespace {

TEST(AnswerItem, TakesOneItemAndRefusesWhatFollowsIt) {
  struct Case {
    const char* line;
    bool valid;
    const char* item;
  } cases[] = {
      {"FIELD DAY", true, "FIELD DAY"},  // inner blanks stay
      {"  \t20M  ", true, "20M"},        // leading blanks and tabs, trailing blanks go
      {"\"A, B\"", true, "A, B"},        // quoted: marks dropped, comma kept
      {"\"QUOTED\"  ", true, "QUOTED"},
      {"\"OPEN", true, "OPEN"},  // an unclosed mark runs to the line end
      {"", true, ""},
      {"A,B", false, "A"},  // text after a comma
      {"A,", false, "A"},
      {"\"A\"B", false, "A"},  // text after the closing mark
  };
  for (const Case& c : cases) {
    std::string item;
    EXPECT_EQ(parseAnswerItem(c.line, &item), c.valid) << c.line;
    EXPECT_EQ(item, c.item) << c.line;
  }
}

TEST(AnswerItem, NumbersMustBeWholeNumbersOfText) {
  double value = -1;
  EXPECT_TRUE(parseNumberItem(" 12 ", &value));
  EXPECT_EQ(value, 12);
  EXPECT_TRUE(parseNumberItem("", &value));
  EXPECT_EQ(value, 0);
  EXPECT_TRUE(parseNumberItem("2.5", &value));
  EXPECT_EQ(value, 2.5);
  for (const char* bad : {"TWO", "12X", "1 2", "--1", "."}) EXPECT_FALSE(parseNumberItem(bad, &value)) << bad;
}

TEST(ScreenQuestions, BadAnswersAreRedoneAndTheQuestionRepeats) {
  ScriptedConsole console({"A,B", "OK"});
  Screen screen(console);
  EXPECT_EQ(screen.ask("NAME "), "OK");
  EXPECT_EQ(console.transcript(), "NAME ? A,B\n\nRedo from start\nNAME ? OK\n");

  ScriptedConsole numbers({"TWO", "2"});
  Screen numberScreen(numbers);
  EXPECT_EQ(numberScreen.askNumber("HOW MANY "), 2);
  EXPECT_EQ(numbers.transcript(), "HOW MANY ? TWO\n\nRedo from start\nHOW MANY ? 2\n");
}

TEST(ScreenQuestions, AnIntegerQuestionTakesExactlyWhatSixteenBitsHold) {
  ScriptedConsole console({"32768", "-32768", "-32769", "32767.4", "2.5"});
  Screen screen(console);
  EXPECT_EQ(screen.askInteger("N "), -32768);
  EXPECT_EQ(screen.askInteger("N "), 32767);  // after -32769 was redone
  EXPECT_EQ(screen.askInteger("N "), 2);      // halves go to the even neighbour
  EXPECT_EQ(console.transcript(),
            "N ? 32768\n\nRedo from start\nN ? -32768\n"
            "N ? -32769\n\nRedo from start\nN ? 32767.4\n"
            "N ? 2.5\n");
}

TEST(ScreenQuestions, EndOfInputEndsTheRunInsteadOfLooping) {
  ScriptedConsole console;
  Screen screen(console);
  try {
    screen.ask("NAME ");
    FAIL() << "no end of input";
  } catch (const ProgramEnd& end) {
    EXPECT_EQ(end.kind(), ProgramEnd::Kind::inputEnded);
  }
}

TEST(ScreenColumns, TextAtAColumnPadsOrStartsANewLine) {
  ScriptedConsole console;
  Screen screen(console);
  screen.at(5, "AB");
  screen.at(10, "C");
  screen.at(3, "D");  // already past column 3: a new line
  screen.at(0, "E");  // below 1 counts as 1, and the line holds more
  screen.bell();      // the bell takes no column
  screen.at(3, "F");
  EXPECT_EQ(console.transcript(), "    AB   C\n  D\nE\a F");
}

}  // namespace
}  // namespace qso
