#include "contest/setup_file.h"

#include <gtest/gtest.h>

#include "contest/test_calls.h"

namespace contest {
namespace {

TEST(SetupFile, AContestKeepsTheRulesItWasSetUpWithListsAndAnswersIncluded) {
  Rules oh = testing::shipped("OH-QSO-PARTY");
  Station station{"W8AB", {{"instate", "Y"}, {"county", "FRAN"}, {"power", "2"}}};
  std::string text = writeSetup(oh, station, "VER20261215");
  auto read = readSetup(text, "CONTEST.RULES");
  ASSERT_TRUE(std::holds_alternative<ContestSetup>(read)) << std::get<RulesError>(read).text();
  const ContestSetup& setup = std::get<ContestSetup>(read);
  EXPECT_EQ(setup.station.call, "W8AB");
  EXPECT_EQ(setup.station.answers, station.answers);
  EXPECT_EQ(setup.countryFileVersion, "VER20261215");
  EXPECT_EQ(setup.rules.name, "OH-QSO-PARTY");
  EXPECT_EQ(setup.rules.lists.at("county").size(), 88u);  // the list came along
  EXPECT_EQ(setup.rules.text, oh.text);
  // Read back, it scores as the original does.
  Engine a(oh, station, testing::tableLookup(), nullptr);
  Engine b(setup.rules, setup.station, testing::tableLookup(), nullptr);
  for (Engine* e : {&a, &b}) {
    e->add(1, Qso{"K8ABC", "20", "CW", {{"rst", "599"}, {"qth", "VANW"}}});
    e->add(2, Qso{"W1AW", "20", "PH", {{"rst", "59"}, {"qth", "CT"}}});
  }
  EXPECT_EQ(a.score().claimed, b.score().claimed);
  EXPECT_EQ(b.score().claimed, 3 * 2 * 2);
}

TEST(SetupFile, ADamagedSetUpIsNamedWithItsLine) {
  std::string good = writeSetup(testing::shipped("CQ-WW-CW"), Station{"W1AW", {}}, "V1");
  struct Case {
    std::string text;
    const char* says;
  };
  std::string cut = good.substr(0, good.size() / 2);
  std::string longer = good;
  longer.insert(longer.find("\nend\n") + 1, "extra\n");
  const Case cases[] = {
      {"", "ends early"},
      {"QSOKEEPER-RULES 9\n", "not a contest's set-up"},
      {cut, "cut short"},
      {good + "more\n", "more after"},
      {longer, "\"extra\" is not understood"},
      {"QSOKEEPER-RULES 1\ncall W1AW\nrules X 5\ncontest\nend\n", "cut short"},
      {"QSOKEEPER-RULES 1\ncall W1AW\nrules X 9\ncontest X\nend\n", "as set up"},
      {"QSOKEEPER-RULES 1\ncall W1AW\nend\n", "no rules"},
      {"QSOKEEPER-RULES 1\ncall W1AW\nanswer power 2\r\nend\n", "control character"},
  };
  for (const Case& c : cases) {
    auto read = readSetup(c.text, "CONTEST.RULES");
    ASSERT_TRUE(std::holds_alternative<RulesError>(read)) << c.text;
    EXPECT_NE(std::get<RulesError>(read).text().find(c.says), std::string::npos) << std::get<RulesError>(read).text();
    EXPECT_EQ(std::get<RulesError>(read).text().rfind("CONTEST.RULES", 0), 0u);
  }
}

}  // namespace
}  // namespace contest
