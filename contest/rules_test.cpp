#include "contest/rules.h"

#include <sys/stat.h>

#include <set>

#include <gtest/gtest.h>

#include "contest/rules_library.h"
#include "testsupport/temp_folder.h"

namespace contest {
namespace {

const char* kSmallest = "contest TEST\nbands 20\nmodes CW\npoints 1\n";

std::variant<Rules, RulesError> parse(const std::string& text) {
  return parseRules(text, "test.rules", [](std::string_view name) -> std::optional<std::string> {
    if (name == "c.list") return "# counties\nADAM Adams\nallE Allen\n";
    if (name == "bad.list") return "ADAM\nAD AM\nAD-AM\n";
    return std::nullopt;
  });
}

TEST(RulesFile, TheSmallestFileTakesTheDefaults) {
  auto parsed = parse(kSmallest);
  ASSERT_TRUE(std::holds_alternative<Rules>(parsed)) << std::get<RulesError>(parsed).text();
  const Rules& rules = std::get<Rules>(parsed);
  EXPECT_EQ(rules.name, "TEST");
  EXPECT_EQ(rules.dupe, Scope::band);
  EXPECT_EQ(rules.scoreText, "points x mults");
}

TEST(RulesFile, WhatItCannotTakeIsNamedWithItsFileAndLine) {
  struct Case {
    std::string text;
    int line;
    const char* says;
  };
  const Case cases[] = {
      {std::string(kSmallest) + "dupes band\n", 5, "\"dupes\" is no keyword"},
      {std::string(kSmallest) + "dupe week\n", 5, "no scope"},
      {std::string(kSmallest) + "field zone cq-zone|colour\n", 5, "\"colour\" is no kind"},
      {std::string(kSmallest) + "points 2 when their.nothing = X\n", 5, "names no field"},
      {std::string(kSmallest) + "points 2 when band\n", 5, "VALUE OPERATOR VALUE"},
      {std::string(kSmallest) + "points 2 when band ~ 20\n", 5, "no operator"},
      {std::string(kSmallest) + "points 2 when band = 20 and\n", 5, "ends in \"and\""},
      {std::string(kSmallest) + "points two\n", 5, "not a number"},
      {std::string(kSmallest) + "mult ZONE 5 per band\n", 5, "counts a value"},
      {std::string(kSmallest) + "score points x\n", 5, "ends in an operator"},
      {std::string(kSmallest) + "score points x my.power\n", 5, "asked nowhere"},
      {std::string(kSmallest) + "ask power number \"POWER ?\nscore points\n", 5, "not closed"},
      {std::string(kSmallest) + "field qth state when their.dxcc = K\n", 5, "station's own values"},
      {std::string(kSmallest) + "list county missing.list\n", 5, "cannot be read"},
      {std::string(kSmallest) + "class side W when my.dxcc = K\n", 5, "being classed"},
      {std::string(kSmallest) + "list county bad.list\n", 5, "bad.list:3"},
      {std::string(kSmallest) + "contest OTHER\n", 5, "named twice"},
      {std::string(kSmallest) + "bands 40 20 40\n", 5, "listed twice"},
      {std::string("contest T\nmodes CW\npoints 1\n"), 0, "no bands"},
      {std::string("contest T\nbands 20\nmodes CW\n"), 0, "no points"},
      {std::string(kSmallest) + std::string("title a\0b\n", 10), 5, "NUL"},
      {std::string(kSmallest) + "countries wae\n", 5, "\"wae\" is no country list"},
      {std::string(kSmallest) + "countries CQ\n", 5, "no country list"},
      {std::string(kSmallest) + "countries cq\ncountries dxcc\n", 6, "said twice"},
      {std::string(kSmallest) + "countries\n", 5, "countries cq|dxcc"},
  };
  for (const Case& c : cases) {
    auto parsed = parse(c.text);
    ASSERT_TRUE(std::holds_alternative<RulesError>(parsed)) << c.text;
    const RulesError& error = std::get<RulesError>(parsed);
    EXPECT_EQ(error.line, c.line) << c.text << error.text();
    EXPECT_NE(error.text().find(c.says), std::string::npos) << error.text();
    EXPECT_EQ(error.text().rfind("test.rules", 0), 0u) << error.text();
  }
}

TEST(RulesFile, AListFileMakesAKindAndConditionsJoinWithAndAndOr) {
  auto parsed = parse(std::string(kSmallest) +
                      "list county c.list\n"
                      "ask instate yes-no \"IN STATE (Y/N) ?\"\n"
                      "field qth county|state when my.instate = Y\n"
                      "valid when my.instate = Y or their.qth is county and band in 20,40\n");
  ASSERT_TRUE(std::holds_alternative<Rules>(parsed)) << std::get<RulesError>(parsed).text();
  const Rules& rules = std::get<Rules>(parsed);
  EXPECT_EQ(rules.lists.at("county"), (std::set<std::string>{"ADAM", "ALLE"}));
  EXPECT_EQ(rules.asks.at(0).prompt, "IN STATE (Y/N) ?");
  ASSERT_EQ(rules.valid.size(), 1u);
  ASSERT_EQ(rules.valid[0].anyOf.size(), 2u);  // or binds looser than and
  EXPECT_EQ(rules.valid[0].anyOf[1].size(), 2u);
}

TEST(RulesFile, TheCountryListIsSaidOrFollowsTheNameAsBeforeTheStatement) {
  struct Case {
    std::string text;
    CountryList list;
  };
  const Case cases[] = {
      {std::string(kSmallest) + "countries cq\n", CountryList::cq},
      {std::string(kSmallest) + "countries dxcc\n", CountryList::dxcc},
      {kSmallest, CountryList::dxcc},
      // Rules kept with a contest set up before the statement scored a
      // CQ- contest by CQ's list; they still do on resume.
      {"contest CQ-TEST\nbands 20\nmodes CW\npoints 1\n", CountryList::cq},
      {"contest CQ-TEST\nbands 20\nmodes CW\npoints 1\ncountries dxcc\n", CountryList::dxcc},
  };
  for (const Case& c : cases) {
    auto parsed = parse(c.text);
    ASSERT_TRUE(std::holds_alternative<Rules>(parsed)) << std::get<RulesError>(parsed).text();
    EXPECT_EQ(countryListOf(std::get<Rules>(parsed)), c.list) << c.text;
  }
}

TEST(RulesFile, TheCountryFileIsNeededOnlyWhereACallIsLookedUp) {
  struct Case {
    const char* lines;
    bool needs;
  };
  const Case cases[] = {
      {"", false},
      {"mult PREFIX their.prefix per contest\npoints 2 when their.call = W1AW\n", false},
      {"field section section\nmult S their.section per contest\n", false},
      // A zone always received stands in for the file's; one that may be
      // left out does not.
      {"field cq-zone cq-zone\nmult ZONE their.cq-zone per band\n", false},
      {"field cq-zone cq-zone optional\nmult ZONE their.cq-zone per band\n", true},
      {"ask side word \"SIDE ?\"\nfield cq-zone cq-zone when my.side = A\nmult Z their.cq-zone per band\n", true},
      {"points 3 when their.continent != my.continent\n", true},
      {"mult COUNTRY their.dxcc per band\n", true},
      {"valid when their.entity != X\n", true},
      {"class side W when dxcc in K,VE\n", true},
      {"class side W when call = W1AW\n", false},
      {"ask zone cq-zone \"ZONE ?\" when my.itu-zone = 8\n", true},
      {"ask power number \"POWER ?\"\nfield qth state when my.power = 5\n", false},
      {"ask power number \"POWER ?\"\nfield qth state when my.continent = NA\n", true},
  };
  for (const Case& c : cases) {
    auto parsed = parse(std::string(kSmallest) + c.lines);
    ASSERT_TRUE(std::holds_alternative<Rules>(parsed)) << std::get<RulesError>(parsed).text();
    EXPECT_EQ(needsCountryFile(std::get<Rules>(parsed)), c.needs) << c.lines;
  }
}

TEST(RulesFile, EveryShippedContestParsesUnderItsOwnNameAndNamesItsSource) {
  std::vector<std::string> folders = {CONTEST_RULES_DIR};
  std::vector<std::string> names = knownContests(folders);
  for (const char* wanted :
       {"ARRL-SS-CW", "ARRL-SS-SSB", "ARRL-FD", "WFD", "CQ-WW-CW", "CQ-WW-SSB", "CQ-WW-RTTY", "CQ-WPX-CW",
        "CQ-WPX-SSB", "CQ-WPX-RTTY", "ARRL-DX-CW", "ARRL-DX-SSB", "IARU-HF", "NAQP-CW", "NAQP-SSB", "NAQP-RTTY",
        "ARRL-10", "ARRL-160", "CQ-160-CW", "CQ-160-SSB", "ARRL-VHF-JAN", "ARRL-VHF-JUN", "ARRL-VHF-SEP",
        "CQ-VHF", "OH-QSO-PARTY", "FL-QSO-PARTY"})
    EXPECT_NE(std::find(names.begin(), names.end(), wanted), names.end()) << wanted;
  for (const auto& name : names) {
    auto rules = loadRules(name, folders);
    ASSERT_TRUE(std::holds_alternative<Rules>(rules)) << std::get<RulesError>(rules).text();
    EXPECT_FALSE(std::get<Rules>(rules).sources.empty()) << name;
    EXPECT_NE(std::get<Rules>(rules).sources[0].find("http"), std::string::npos) << name;
    EXPECT_TRUE(std::get<Rules>(rules).countriesSaid) << name << " says no country list";
  }
}

TEST(RulesFile, TheShippedContestsThatNeedTheCountryFileAndTheListTheyCount) {
  // By the sponsors' rules: none of these looks at a call's country,
  // continent or zone; the others do (WPX's continents, IARU's own zone,
  // NAQP's North America, the VHF contests' W/VE).
  const std::set<std::string> without = {"ARRL-SS-CW", "ARRL-SS-SSB", "ARRL-FD", "WFD", "CQ-VHF", "OH-QSO-PARTY"};
  const std::set<std::string> cqList = {"CQ-WW-CW", "CQ-WW-SSB", "CQ-WW-RTTY", "CQ-WPX-CW", "CQ-WPX-SSB",
                                        "CQ-WPX-RTTY", "CQ-160-CW", "CQ-160-SSB", "CQ-VHF"};
  std::vector<std::string> folders = {CONTEST_RULES_DIR};
  for (const auto& name : knownContests(folders)) {
    auto rules = loadRules(name, folders);
    ASSERT_TRUE(std::holds_alternative<Rules>(rules)) << std::get<RulesError>(rules).text();
    EXPECT_EQ(needsCountryFile(std::get<Rules>(rules)), !without.count(name)) << name;
    EXPECT_EQ(countryListOf(std::get<Rules>(rules)), cqList.count(name) ? CountryList::cq : CountryList::dxcc) << name;
  }
}

TEST(RulesLibrary, TheUsersCopyComesFirstAndAnUnknownNameIsSaidSo) {
  testsupport::TempFolder user;
  user.write("CQ-WW-CW.rules", "contest CQ-WW-CW\nbands 20\nmodes CW\npoints 7\n");
  user.write("my-test.rules", "contest MY-TEST\nbands 20\nmodes CW\npoints 1\nlist county oh-counties.list\n");
  std::vector<std::string> folders = {user.path(), CONTEST_RULES_DIR};
  auto mine = loadRules("cq-ww-cw", folders);
  ASSERT_TRUE(std::holds_alternative<Rules>(mine));
  EXPECT_EQ(std::get<Rules>(mine).points.at(0).points, 7);
  // A copy's list is found in the shipped lists/ folder.
  auto added = loadRules("MY-TEST", folders);
  ASSERT_TRUE(std::holds_alternative<Rules>(added)) << std::get<RulesError>(added).text();
  EXPECT_EQ(std::get<Rules>(added).lists.at("county").size(), 88u);
  auto names = knownContests(folders);
  EXPECT_EQ(std::count(names.begin(), names.end(), "CQ-WW-CW"), 1);
  EXPECT_EQ(std::count(names.begin(), names.end(), "MY-TEST"), 1);
  for (const char* unknown : {"NO-SUCH", "../CQ-WW-CW", ""}) {
    auto missing = loadRules(unknown, folders);
    ASSERT_TRUE(std::holds_alternative<RulesError>(missing)) << unknown;
    EXPECT_NE(std::get<RulesError>(missing).message.find("no such contest"), std::string::npos);
  }
}

TEST(RulesLibrary, AFileThatNamesAnotherContestOrIsAFifoIsRefusedNotRead) {
  testsupport::TempFolder user;
  user.write("WPX.rules", "contest CQ-WPX-CW\nbands 20\nmodes CW\npoints 1\n");
  ASSERT_EQ(::mkfifo(user.file("FIFO.rules").c_str(), 0600), 0);
  std::vector<std::string> folders = {user.path()};
  auto other = loadRules("WPX", folders);
  ASSERT_TRUE(std::holds_alternative<RulesError>(other));
  EXPECT_NE(std::get<RulesError>(other).message.find("names the contest CQ-WPX-CW"), std::string::npos);
  // Opened without blocking, so the test ends rather than waits for a writer.
  auto fifo = loadRules("FIFO", folders);
  ASSERT_TRUE(std::holds_alternative<RulesError>(fifo));
  EXPECT_NE(std::get<RulesError>(fifo).message.find("regular file"), std::string::npos);
}

}  // namespace
}  // namespace contest
