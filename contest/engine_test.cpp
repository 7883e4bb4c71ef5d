#include "contest/engine.h"

#include <gtest/gtest.h>

#include "contest/test_calls.h"

namespace contest {
namespace {

using testing::shipped;
using testing::tableLookup;

Engine engineFor(const char* contest, const char* call = "W1AW", std::map<std::string, std::string> answers = {}) {
  return Engine(shipped(contest), Station{call, std::move(answers)}, tableLookup(),
                [](std::string_view c) { return std::string(c.substr(0, 3)); });
}

std::string fieldsText(const ExchangeResult& r) {
  std::string out;
  for (const auto& [name, value] : r.fields) out += name + "=" + value + " ";
  if (!r.time.empty()) out += "time=" + r.time;
  return out;
}

TEST(ExchangeAsHeard, EachContestsFieldsInTheSponsorsOrderWithATrailingTime) {
  struct Case {
    const char* contest;
    const char* typed;
    const char* fields;
  };
  const Case cases[] = {
      // The issue's own line: serial, precedence, check, section, time.
      {"ARRL-SS-CW", "1 B 74 CT 2101", "serial=1 precedence=B check=74 section=CT time=2101"},
      {"ARRL-SS-CW", "123B74 CT", "serial=123 precedence=B check=74 section=CT "},
      {"ARRL-SS-CW", "123 b 74 ct", "serial=123 precedence=B check=74 section=CT "},
      {"CQ-WW-CW", "599 5", "rst=599 cq-zone=5 "},
      {"CQ-WW-CW", "5", "rst=599 cq-zone=5 "},
      {"CQ-WW-CW", "5NN 05 1230", "rst=599 cq-zone=5 time=1230"},
      {"CQ-WW-SSB", "14", "rst=59 cq-zone=14 "},
      {"ARRL-FD", "3A CT", "class=3A section=CT "},
      {"ARRL-FD", "1D DX", "class=1D section=DX "},
      {"CQ-WPX-CW", "599 123", "rst=599 serial=123 "},
      {"CQ-WPX-CW", "599 123 2359", "rst=599 serial=123 time=2359"},
      {"ARRL-VHF-JUN", "FN31pr", "grid=FN31pr "},
      {"NAQP-CW", "BOB CT", "name=BOB qth=CT "},
      {"NAQP-CW", "HANS", "name=HANS qth= "},
      {"IARU-HF", "599 28", "rst=599 itu-zone=28 "},
      {"IARU-HF", "599 DARC", "rst=599 itu-zone=DARC "},
  };
  for (const Case& c : cases) {
    Engine engine = engineFor(c.contest);
    ExchangeResult r = engine.parseExchange(c.typed);
    EXPECT_TRUE(r.ok()) << c.contest << " " << c.typed << ": " << r.field << " " << r.word;
    EXPECT_EQ(fieldsText(r), c.fields) << c.contest << " " << c.typed;
  }  // A report left out on phone in a contest of both modes is 59, not 599.
  EXPECT_EQ(fieldsText(engineFor("IARU-HF").parseExchange("28", "PH")), "rst=59 itu-zone=28 ");
  EXPECT_EQ(fieldsText(engineFor("IARU-HF").parseExchange("28", "CW")), "rst=599 itu-zone=28 ");
  EXPECT_EQ(fieldsText(engineFor("IARU-HF").parseExchange("599 28", "PH")), "rst=599 itu-zone=28 ");
}

TEST(ExchangeAsHeard, AFieldMissingOrOfTheWrongKindIsNamedNeverLoggedWrong) {
  struct Case {
    const char* contest;
    const char* typed;
    ExchangeResult::Problem problem;
    const char* field;
    const char* word;
  };
  using P = ExchangeResult::Problem;
  const Case cases[] = {
      // The fault: "74" is no time and "B" no multiplier.
      {"ARRL-SS-CW", "1 B 74", P::missing, "section", ""},
      {"ARRL-SS-CW", "1 B 1974 CT", P::wrongKind, "check", "1974"},
      {"ARRL-SS-CW", "1 C 74 CT", P::wrongKind, "precedence", "C"},
      {"ARRL-SS-CW", "1 B 74 XX", P::wrongKind, "section", "XX"},
      {"ARRL-SS-CW", "", P::missing, "serial", ""},
      {"CQ-WW-CW", "599 41", P::wrongKind, "cq-zone", "41"},
      {"CQ-WW-CW", "599 5 14", P::extra, "", "14"},
      {"ARRL-FD", "3A", P::missing, "section", ""},
      {"ARRL-FD", "3Z CT", P::wrongKind, "class", "3Z"},
      {"ARRL-VHF-JUN", "ZZ99", P::wrongKind, "grid", "ZZ99"},
  };
  for (const Case& c : cases) {
    ExchangeResult r = engineFor(c.contest).parseExchange(c.typed);
    EXPECT_EQ(r.problem, c.problem) << c.contest << " " << c.typed;
    EXPECT_EQ(r.field, c.field) << c.contest << " " << c.typed;
    EXPECT_EQ(r.word, c.word) << c.contest << " " << c.typed;
  }
  // Far more words than any exchange: refused without trying every split.
  ExchangeResult flood = engineFor("ARRL-SS-CW").parseExchange(std::string(400, '1') + " B");
  EXPECT_EQ(flood.problem, ExchangeResult::Problem::extra);
}

TEST(ExchangeAsHeard, WhatIsHeardDependsOnTheStationsSide) {
  // In ARRL DX a W/VE station hears power, a DX station hears a state.
  Engine wve = engineFor("ARRL-DX-CW", "W1AW");
  Engine dx = engineFor("ARRL-DX-CW", "DL1ABC");
  EXPECT_EQ(fieldsText(wve.parseExchange("599 100")), "rst=599 power=100 ");
  EXPECT_EQ(fieldsText(dx.parseExchange("599 CT")), "rst=599 qth=CT ");
  EXPECT_EQ(dx.parseExchange("599 XX").field, "qth");
  // In a state QSO party the state's stations hear states too, the others
  // the state's counties only.
  Engine in = engineFor("OH-QSO-PARTY", "W8AB", {{"instate", "Y"}, {"county", "FRAN"}, {"power", "2"}});
  Engine out = engineFor("OH-QSO-PARTY", "W1AW", {{"instate", "N"}, {"power", "2"}});
  EXPECT_TRUE(in.parseExchange("599 CT").ok());
  EXPECT_EQ(out.parseExchange("599 CT").field, "qth");
  EXPECT_EQ(fieldsText(out.parseExchange("599 VANW")), "rst=599 qth=VANW ");
  // Ohio's stations count 49 states: Ohio itself is counted by its counties.
  EXPECT_TRUE(in.add(1, Qso{"W8XY", "20", "CW", {{"rst", "599"}, {"qth", "OH"}}}).newMultipliers.empty());
  EXPECT_EQ(in.add(2, Qso{"W1XY", "20", "CW", {{"rst", "599"}, {"qth", "CT"}}}).newMultipliers.size(), 1u);
}

Qso qso(const char* call, const char* band, const char* mode, std::vector<std::pair<std::string, std::string>> f) {
  return Qso{call, band, mode, std::move(f)};
}

TEST(Engine, DupesByTheRulesScopeAndANewMultiplierNamedOnce) {
  Engine ss = engineFor("ARRL-SS-CW");
  auto first = ss.add(1, qso("K1AB", "20", "CW", {{"section", "CT"}}));
  EXPECT_FALSE(first.dupe);
  EXPECT_EQ(first.points, 2);
  ASSERT_EQ(first.newMultipliers.size(), 1u);
  EXPECT_EQ(first.newMultipliers[0].text(), "SECTION CT");
  // Sweepstakes counts a station once a contest: another band is a dupe.
  EXPECT_TRUE(ss.add(2, qso("K1AB", "40", "CW", {{"section", "CT"}})).dupe);
  EXPECT_TRUE(ss.add(3, qso("K2XY", "40", "CW", {{"section", "CT"}})).newMultipliers.empty());

  Engine ww = engineFor("CQ-WW-CW");
  ww.add(1, qso("DL1ABC", "20", "CW", {{"cq-zone", "14"}}));
  EXPECT_FALSE(ww.add(2, qso("DL1ABC", "40", "CW", {{"cq-zone", "14"}})).dupe);  // once per band
  EXPECT_TRUE(ww.add(3, qso("DL1ABC", "40", "CW", {{"cq-zone", "14"}})).dupe);

  Engine fd = engineFor("ARRL-FD", "W1AW", {{"power", "2"}, {"bonus", "100"}});
  fd.add(1, qso("K1AB", "20", "CW", {{"class", "2A"}, {"section", "CT"}}));
  EXPECT_FALSE(fd.add(2, qso("K1AB", "20", "PH", {})).dupe);  // once per band and mode
  EXPECT_TRUE(fd.add(3, qso("K1AB", "20", "CW", {})).dupe);
}

TEST(Engine, InArrlDxKl7AndKh6AreDxForTheUsAndDxToDxCountsNothing) {
  Engine us = engineFor("ARRL-DX-CW", "W1AW");
  Outcome alaska = us.add(1, qso("KL7AB", "20", "CW", {{"power", "100"}}));
  EXPECT_TRUE(alaska.counts);
  EXPECT_EQ(alaska.points, 3);
  ASSERT_EQ(alaska.newMultipliers.size(), 1u);
  EXPECT_EQ(alaska.newMultipliers[0].text(), "DXCC KL");  // Alaska as the country file names it
  EXPECT_FALSE(us.add(2, qso("K2AB", "20", "CW", {{"power", "100"}})).counts);  // W to W
  Engine germany = engineFor("ARRL-DX-CW", "DL1ABC");
  Outcome hawaii = germany.add(1, qso("KH6AB", "20", "CW", {{"qth", ""}}));
  EXPECT_FALSE(hawaii.counts);
  EXPECT_EQ(hawaii.points, 0);
  EXPECT_TRUE(hawaii.newMultipliers.empty());
  Outcome ohio = germany.add(2, qso("W8AB", "20", "CW", {{"qth", "OH"}}));
  EXPECT_EQ(ohio.newMultipliers.at(0).text(), "QTH OH");
  EXPECT_EQ(germany.score().claimed, 3);
}

TEST(Engine, ATakenBackOrEditedQsoMovesTheCountAndALaterDupeTakesItsPlace) {
  Engine ww = engineFor("CQ-WW-CW");
  ww.add(1, qso("DL1ABC", "20", "CW", {{"cq-zone", "14"}}));
  ww.add(2, qso("DL1ABC", "20", "CW", {{"cq-zone", "14"}}));  // a dupe
  ww.add(3, qso("JA1XYZ", "20", "CW", {{"cq-zone", "25"}}));
  EXPECT_EQ(ww.score().points, 6);
  EXPECT_EQ(ww.score().multipliers, 4);
  ww.remove(1);  // the dupe now counts: the same score
  EXPECT_EQ(ww.score().points, 6);
  EXPECT_EQ(ww.score().multipliers, 4);
  ww.remove(2);
  EXPECT_EQ(ww.score().points, 3);
  EXPECT_EQ(ww.score().multipliers, 2);
  // An edit to another band and zone: the old ones go, the new ones come.
  auto edited = ww.replace(3, qso("JA1XYZ", "40", "CW", {{"cq-zone", "24"}}));
  EXPECT_EQ(edited.newMultipliers.size(), 2u);
  EXPECT_EQ(ww.score().multipliers, 2);
  EXPECT_EQ(ww.score().byMultiplier, (std::vector<std::pair<std::string, long long>>{{"ZONE", 1}, {"COUNTRY", 1}}));
  // Made the earlier of two, an edit takes the count from the later one.
  ww.add(9, qso("G4ABC", "15", "CW", {{"cq-zone", "14"}}));
  EXPECT_TRUE(ww.add(10, qso("G4ABC", "15", "CW", {{"cq-zone", "14"}})).dupe);
  ww.remove(9);
  ww.add(4, qso("G4ABC", "15", "CW", {{"cq-zone", "14"}}));
  EXPECT_EQ(ww.score().points, 6);
  EXPECT_EQ(ww.preview(qso("G4ABC", "15", "CW", {})).dupe, true);
}

TEST(Engine, PreviewSaysWhatAQsoWouldBringWithoutLoggingIt) {
  Engine ww = engineFor("CQ-WW-CW");
  ww.add(1, qso("DL1ABC", "20", "CW", {{"cq-zone", "14"}}));
  Outcome on40 = ww.preview(qso("DL1ABC", "40", "CW", {}));
  EXPECT_FALSE(on40.dupe);
  EXPECT_EQ(on40.points, 3);
  ASSERT_EQ(on40.newMultipliers.size(), 2u);  // the zone from the call, the country
  EXPECT_EQ(on40.newMultipliers[0].text(), "ZONE 14");
  EXPECT_EQ(on40.newMultipliers[0].where, "40");
  EXPECT_TRUE(ww.preview(qso("DL1ABC", "20", "CW", {})).dupe);
  EXPECT_EQ(ww.score().points, 3);
}

TEST(Engine, TheClaimedScoreLineGivesTheFormulaWithItsFigures) {
  Engine ww = engineFor("CQ-WW-CW");
  ww.add(1, qso("DL1ABC", "20", "CW", {{"cq-zone", "14"}}));
  EXPECT_EQ(ww.claimedScoreLine(), "CLAIMED SCORE BY THE CQ-WW-CW RULES: 6 = 3 QSO POINTS X 2 MULTIPLIERS");
  // Field Day: points times the power multiplier, plus the bonus points.
  Engine fd = engineFor("ARRL-FD", "W1AW", {{"power", "5"}, {"bonus", "150"}});
  fd.add(1, qso("K1AB", "20", "CW", {{"class", "2A"}, {"section", "CT"}}));
  fd.add(2, qso("K1AB", "20", "PH", {{"class", "2A"}, {"section", "CT"}}));
  EXPECT_EQ(fd.score().claimed, 3 * 5 + 150);
  EXPECT_EQ(fd.claimedScoreLine(),
            "CLAIMED SCORE BY THE ARRL-FD RULES: 165 = 3 QSO POINTS X 5 POWER + 150 BONUS");
}

TEST(Engine, TheCountByBandAndModeGivesEachMultiplierToTheFirstQsoThatCounts) {
  Engine ww = engineFor("CQ-WW-CW");
  ww.add(1, qso("DL1ABC", "20", "CW", {{"cq-zone", "14"}}));
  ww.add(2, qso("DL1ABC", "20", "CW", {{"cq-zone", "14"}}));  // a dupe: nothing
  ww.add(3, qso("DL2XYZ", "20", "CW", {{"cq-zone", "14"}}));  // 3 points, no multiplier
  ww.add(4, qso("K5ABC", "20", "CW", {{"cq-zone", "4"}}));     // 0 points, two multipliers
  ww.add(5, qso("DL1ABC", "40", "CW", {{"cq-zone", "14"}}));
  auto counts = ww.countsByBandAndMode();
  const SheetCount& on20 = counts.at({"20", "CW"});
  EXPECT_EQ(on20.qsos, 3);
  EXPECT_EQ(on20.points, 6);
  EXPECT_EQ(on20.multipliers, 4);
  EXPECT_EQ(on20.leastPoints, 0);
  EXPECT_EQ(on20.mostPoints, 3);
  EXPECT_EQ(counts.at({"40", "CW"}).multipliers, 2);
  // Taken back, the first one's multipliers go to the next that counts.
  ww.remove(1);
  counts = ww.countsByBandAndMode();
  EXPECT_EQ(counts.at({"20", "CW"}).qsos, 3);
  EXPECT_EQ(counts.at({"20", "CW"}).multipliers, 4);
  long long sum = 0;
  for (const auto& [sheet, count] : counts) sum += count.multipliers;
  EXPECT_EQ(sum, ww.score().multipliers);
  // An edit names new only what no QSO gave before it.
  EXPECT_TRUE(ww.edit(5, qso("DL1ABC", "15", "CW", {{"cq-zone", "14"}})).newMultipliers.size() == 2u);
  EXPECT_TRUE(ww.edit(4, qso("K5ABC", "20", "CW", {{"cq-zone", "4"}})).newMultipliers.empty());
  EXPECT_EQ(ww.formulaInFigures(), std::to_string(ww.score().points) + " X " + std::to_string(ww.score().multipliers));
}

TEST(Engine, TheSetUpAsksOnlyWhatTheRulesNeedOfThisStation) {
  Rules oh = shipped("OH-QSO-PARTY");
  Station s{"W8AB", {}};
  const Ask* first = nextQuestion(oh, s, tableLookup());
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->key, "instate");
  s.answers["instate"] = "N";
  const Ask* second = nextQuestion(oh, s, tableLookup());
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(second->key, "power");  // no county outside the state
  s.answers["power"] = "1";
  EXPECT_EQ(nextQuestion(oh, s, tableLookup()), nullptr);
  s.answers = {{"instate", "Y"}};
  EXPECT_EQ(nextQuestion(oh, s, tableLookup())->key, "county");
  EXPECT_EQ(nextQuestion(shipped("CQ-WW-CW"), Station{"W1AW", {}}, tableLookup()), nullptr);
}

}  // namespace
}  // namespace contest
