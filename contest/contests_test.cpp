// Each shipped contest logged a few hundred times through the exchange as
// typed and the engine, its claimed score compared with a plain re-count
// of the sponsor's rules over the test's own table of stations (the
// cases of contest/testing/shipped_contest_cases.h, which the built
// program's run compares with too).
#include <filesystem>
#include <random>

#include <gtest/gtest.h>

#include "contest/engine.h"
#include "contest/test_calls.h"
#include "contest/testing/shipped_contest_cases.h"

namespace contest {
namespace {

using testing::allOps;
using testing::casesOf;
using testing::ContestCase;
using testing::Logged;
using testing::Op;
using testing::shipped;
using testing::tableLookup;

// The prefix contests' rule, as the test's own table of calls has it.
PrefixOf tablePrefix() {
  return [](std::string_view call) {
    for (const Op& op : allOps())
      if (op.call == call) return op.wpx;
    return std::string();
  };
}

// Logs 300 QSOs of the case through the exchange as typed and the engine,
// on bands and modes drawn at random, and compares the claimed score with
// the case's re-count.
void run(const ContestCase& drive) {
  std::vector<const Op*> ops;
  for (const Op& op : allOps())
    if (op.call != drive.myCall && drive.works(op)) ops.push_back(&op);
  ASSERT_GT(ops.size(), 10u) << drive.contest;
  Engine engine(shipped(drive.contest), Station{drive.myCall, drive.answerMap()}, tableLookup(), tablePrefix());
  std::mt19937 random(7);
  std::vector<Logged> log;
  for (std::uint32_t id = 1; id <= 300; ++id) {
    const Op* op = ops[random() % ops.size()];
    Logged q{op, drive.bands[random() % drive.bands.size()], drive.modes[random() % drive.modes.size()]};
    std::string line = drive.typed(*op, q.mode, static_cast<int>(id));
    ExchangeResult exchange = engine.parseExchange(line);
    ASSERT_TRUE(exchange.ok()) << drive.contest << " " << op->call << " " << line << ": " << exchange.field << " "
                               << exchange.word;
    engine.add(id, Qso{op->call, q.band, q.mode, exchange.fields});
    log.push_back(q);
  }
  long long expected = drive.recount(log);
  EXPECT_GT(expected, 0) << drive.contest;
  EXPECT_EQ(engine.score().claimed, expected) << drive.contest << " as " << drive.myCall;
}

void runAll(std::initializer_list<std::string_view> prefixes) {
  for (const ContestCase* c : casesOf(prefixes)) run(*c);
}

TEST(ShippedContests, CqWorldWideCountsZonesSentAndSameCountryQsosForMultipliersOnly) { runAll({"CQ-WW-"}); }

TEST(ShippedContests, WpxCountsEachPrefixOnceWithPortableFormsAndLowBandPoints) { runAll({"CQ-WPX-"}); }

TEST(ShippedContests, ArrlDxIsWveAgainstDxWithKl7AndKh6OnTheDxSide) { runAll({"ARRL-DX-"}); }

TEST(ShippedContests, SweepstakesCountsAStationOnceAContest) { runAll({"ARRL-SS-"}); }

TEST(ShippedContests, FieldDaysMultiplyByPowerOrObjectivesAndAddTheBonus) { runAll({"ARRL-FD", "WFD"}); }

TEST(ShippedContests, IaruCountsZonesAndHeadquartersPerBandNotPerMode) { runAll({"IARU-HF"}); }

TEST(ShippedContests, NaqpCountsStatesProvincesAndNorthAmericanCountries) { runAll({"NAQP-"}); }

TEST(ShippedContests, ArrlTenAndTheTopBandContestsByTheirSides) { runAll({"ARRL-10", "ARRL-160", "CQ-160-"}); }

TEST(ShippedContests, VhfContestsCountGridSquaresPerBandAndPointsByBand) { runAll({"ARRL-VHF-", "CQ-VHF"}); }

TEST(ShippedContests, StateQsoPartiesFromInsideAndOutsideTheState) { runAll({"OH-QSO-PARTY", "FL-QSO-PARTY"}); }

// Every shipped rules file has its case: a contest added without one is
// scored by no one's count.
TEST(ShippedContests, EveryRulesFileHasACase) {
  for (const auto& file : std::filesystem::directory_iterator(CONTEST_RULES_DIR)) {
    if (file.path().extension() != ".rules") continue;
    EXPECT_FALSE(casesOf({file.path().stem().string()}).empty()) << file.path();
  }
}

// A time typed after the exchange stays the time where the last field
// could only take it as a free word: NAQP's station outside North America
// sends its name alone, and "HANS 2101" was logged with 2101 as its
// location.  A kind of digits still takes four digits, and what is no time
// (2460) is still a word.
TEST(ShippedContests, ATrailingTimeIsNoFreeWordOfTheExchange) {
  struct Case {
    const char* contest;
    const char* call;
    const char* typed;
    const char* field;
    const char* value;  // the field's value; "" when left out
    const char* time;
  };
  const Case cases[] = {
      {"NAQP-CW", "W1AW", "HANS 2101", "qth", "", "2101"},
      {"NAQP-CW", "W1AW", "HANS", "qth", "", ""},
      {"NAQP-CW", "W1AW", "BOB CT 2101", "qth", "CT", "2101"},
      {"NAQP-CW", "W1AW", "BOB XE 0000", "qth", "XE", "0000"},
      {"NAQP-CW", "W1AW", "HANS 2460", "qth", "2460", ""},
      // ARRL 10 m: a DX station's serial is digits, so four digits are it.
      {"ARRL-10", "W1AW", "599 2101", "qth", "2101", ""},
      {"ARRL-10", "W1AW", "599 2101 2102", "qth", "2101", "2102"},
      // ARRL DX: power is a number first.
      {"ARRL-DX-CW", "W1AW", "599 1000", "power", "1000", ""},
  };
  for (const Case& c : cases) {
    Engine engine(shipped(c.contest), Station{c.call, {}}, tableLookup(), nullptr);
    ExchangeResult r = engine.parseExchange(c.typed);
    ASSERT_TRUE(r.ok()) << c.contest << " " << c.typed << ": " << r.field << " " << r.word;
    std::string value = "(none)";
    for (const auto& [name, v] : r.fields)
      if (name == c.field) value = v;
    EXPECT_EQ(value, c.value) << c.contest << " " << c.typed;
    EXPECT_EQ(r.time, c.time) << c.contest << " " << c.typed;
  }
  // A required free word is asked for rather than taken from the time.
  Engine wfd(shipped("WFD"), Station{"W1AW", {}}, tableLookup(), nullptr);
  ExchangeResult r = wfd.parseExchange("1O 2101");
  EXPECT_FALSE(r.ok());
  EXPECT_EQ(r.field, "section");
}

}  // namespace
}  // namespace contest
