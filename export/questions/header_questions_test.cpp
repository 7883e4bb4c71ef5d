#include "export/questions/header_questions.h"

#include <gtest/gtest.h>

#include "contest/program_end.h"
#include "export/testing/fixture_contests.h"
#include "testsupport/scripted_console.h"

namespace qso {
namespace {

TEST(HeaderQuestions, TheBandCategoryTakesItsValuesAndTheBandsAsSheetsAreNamed) {
  struct Case {
    const char* answer;
    const char* category;  // empty: refused
  };
  const Case cases[] = {
      {"ALL", "ALL"},
      {"20M", "20M"},
      {"20", "20M"},
      {"432", "432"},
      {"70CM", "432"},
      {"1296", "1.2G"},
      {"10GHZ", "10G"},
      {"241G", "241G"},
      {"LIGHT", "LIGHT"},
      {"VHF-3-BAND", "VHF-3-BAND"},
      {"VHF-FM-ONLY", "VHF-FM-ONLY"},
      {"30", "ALL"},
      {"60M", "ALL"},
      {"17", "ALL"},
      {"2190M", "ALL"},  // no value of their own
      {"40CW", ""},
      {"", ""},
      {"HF", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(categoryBand(c.answer).value_or(""), c.category) << c.answer;
}

ContestState scoredContest() {
  ContestState state;
  createResumedContest(state, 1, 10);
  state.bandName[1] = "20";
  return state;
}

TEST(HeaderQuestions, AMultiOperatorEntrySaysWhatItIsAndEveryAnswerIsKeptForTheNextRun) {
  ScriptedConsole console({"W1AW",
                           "ARRL-DX-CW",
                           "MULTI-TWO",
                           "MULTI-OP",
                           "ASSISTED",
                           "ALL",
                           "CW",
                           "HIGH",
                           "HQ",
                           "TWO",
                           "CLASSIC",
                           "W1 AB",
                           "@k1xyz w1ab",
                           "Newington Radio Club",
                           "ct",
                           "Hiram Maxim",
                           "225 Main St",
                           "\"Newington, CT 06111\"",
                           "",
                           "hq@example",
                           "Fine conditions.",
                           ""});
  Screen screen(console);
  ExportAnswers answers;
  Questions ask(screen, answers);
  ExportStation station = askHeader(ask, scoredContest());
  EXPECT_EQ(station.callsign, "W1AW");
  EXPECT_EQ(station.contest, "ARRL-DX-CW");
  EXPECT_EQ(station.tags, (std::vector<std::pair<std::string, std::string>>{
                              {"CATEGORY-OPERATOR", "MULTI-OP"},
                              {"CATEGORY-ASSISTED", "ASSISTED"},
                              {"CATEGORY-BAND", "ALL"},
                              {"CATEGORY-MODE", "CW"},
                              {"CATEGORY-POWER", "HIGH"},
                              {"CATEGORY-STATION", "HQ"},
                              {"CATEGORY-TRANSMITTER", "TWO"},
                              {"CATEGORY-OVERLAY", "CLASSIC"},
                              {"CLAIMED-SCORE", "0"},
                              {"OPERATORS", "@K1XYZ W1AB"},
                              {"CLUB", "Newington Radio Club"},
                              {"LOCATION", "CT"},
                              {"NAME", "Hiram Maxim"},
                              {"ADDRESS", "225 Main St"},
                              {"ADDRESS", "Newington, CT 06111"},
                              {"EMAIL", "hq@example"},
                              {"SOAPBOX", "Fine conditions."},
                          }));
  const std::string& screenText = console.transcript();
  EXPECT_NE(screenText.find("OPERATOR (SINGLE-OP, MULTI-OP, CHECKLOG) ? MULTI-TWO\n"
                            "ONE OF SINGLE-OP, MULTI-OP, CHECKLOG.\a\n"),
            std::string::npos)
      << screenText;
  EXPECT_NE(screenText.find("? W1 AB\nCALL SIGNS WITH BLANKS BETWEEN THEM, SUCH AS W1AW @K1ABC.\a\n"),
            std::string::npos)
      << screenText;
  EXPECT_NE(screenText.find("ADDRESS LINE 2 (EMPTY WHEN DONE) ? \"Newington, CT 06111\"\n"
                            "ADDRESS LINE 3 (EMPTY WHEN DONE) ? \n"),
            std::string::npos)
      << screenText;

  ScriptedConsole again;
  Screen againScreen(again);
  Questions askAgain(againScreen, answers);
  EXPECT_EQ(askHeader(askAgain, scoredContest()).tags, station.tags);
  EXPECT_EQ(again.transcript(), "") << "nothing asked twice";
  EXPECT_FALSE(askAgain.changed());
}

std::optional<std::string> tagOf(const ExportStation& station, const std::string& tag) {
  for (const auto& [name, value] : station.tags)
    if (name == tag) return value;
  return std::nullopt;
}

// A team's log offers the positions' calls: the empty answer takes them,
// "-" is none, and either is kept as it was meant.
TEST(HeaderQuestions, OfferedOperatorsAreTakenByAnEmptyAnswerAndADashIsNone) {
  ExportAnswers base;
  {
    ScriptedConsole console(headerAnswers("W1AW", "ARRL-DX-SSB", "ALL", "SSB"));
    Screen screen(console);
    Questions ask(screen, base);
    askHeader(ask, scoredContest());
  }
  base.values.erase("OPERATORS");
  struct Case {
    std::string typed;
    std::optional<std::string> operators;  // none: no tag
  };
  const Case cases[] = {{"", "K3AX W1AB"}, {"-", std::nullopt}, {"w2xyz @k3ax", "W2XYZ @K3AX"}};
  for (const Case& c : cases) {
    ExportAnswers answers = base;
    ScriptedConsole console({c.typed});
    Screen screen(console);
    Questions ask(screen, answers);
    const HeaderFacts facts{std::nullopt, "K3AX W1AB"};
    ExportStation station = askHeader(ask, facts);
    EXPECT_EQ(console.transcript(),
              "OPERATORS (CALLS WITH BLANKS BETWEEN, @ BEFORE THE HOST'S; EMPTY FOR K3AX W1AB, - FOR NONE) ? " +
                  c.typed + "\n");
    EXPECT_EQ(tagOf(station, "OPERATORS"), c.operators) << c.typed;
    EXPECT_EQ(tagOf(station, "CLAIMED-SCORE"), std::nullopt) << "none known";

    ScriptedConsole again;
    Screen againScreen(again);
    Questions askAgain(againScreen, answers);
    EXPECT_EQ(tagOf(askHeader(askAgain, facts), "OPERATORS"), c.operators) << c.typed << ", kept";
    EXPECT_EQ(again.transcript(), "");
  }
}

TEST(HeaderQuestions, TheEndOfInputEndsTheQuestionsInsteadOfAskingAgain) {
  ScriptedConsole console({"W1AW", "NOT A NAME"});
  Screen screen(console);
  ExportAnswers answers;
  Questions ask(screen, answers);
  EXPECT_THROW(askHeader(ask, scoredContest()), ProgramEnd);
  EXPECT_NE(console.transcript().find("LETTERS, DIGITS AND - ONLY.\a\n"), std::string::npos);
}

}  // namespace
}  // namespace qso
