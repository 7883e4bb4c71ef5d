// Each shipped contest logged a few hundred times through the exchange as
// typed and the engine, its claimed score compared with a plain re-count
// of the sponsor's rules over the test's own table of stations.
#include <functional>
#include <random>
#include <set>

#include <gtest/gtest.h>

#include "contest/engine.h"
#include "contest/test_calls.h"

namespace contest {
namespace {

using testing::countries;
using testing::shipped;
using testing::tableLookup;

// A station that may be worked, with everything it could send.
struct Op {
  std::string call, country;  // country: the table's prefix ("K", "DL")
  std::string wpx;            // its prefix as the prefix contests count it
  std::string state, section, province, mexState, county, name, grid, society;
  int cqZone = 0;  // as it sends it
  int ituZone = 0;
  const CallInfo& info() const { return countries().at(country); }
  bool wve() const { return country == "K" || country == "VE"; }
};

struct Logged {
  const Op* op;
  std::string band, mode;
};

const std::pair<const char*, const char*> kStateSections[] = {
    {"CT", "CT"}, {"MA", "EMA"}, {"NY", "ENY"}, {"CA", "SV"}, {"TX", "NTX"}, {"OH", "OH"},
    {"FL", "NFL"}, {"WA", "WWA"}, {"CO", "CO"}, {"GA", "GA"}, {"IL", "IL"}, {"MN", "MN"}};
const std::pair<const char*, const char*> kProvinces[] = {{"ON", "ONS"}, {"QC", "QC"}, {"BC", "BC"}, {"AB", "AB"}};
const char* kGrids[] = {"FN31", "FN42pr", "EM12", "DM79", "CN87", "EN52", "FM18kw", "DN70"};
const char* kNames[] = {"BOB", "ANN", "HANS", "YUKI", "JOSE", "PAT"};
const char* kOhio[] = {"FRAN", "CUYA", "HAMI", "VANW", "LAKE", "ASHT", "WOOD", "ROSS"};
const char* kFlorida[] = {"DAD", "BRO", "HIL", "ORA", "PIN", "LEO", "SUM", "MAO"};

// Calls and their details, drawn with a fixed seed so that a failure
// repeats; calls repeat, so the logs hold dupes on every scope.
std::vector<Op> pool() {
  std::mt19937 random(20270101);
  auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
  auto letters = [&](int n) {
    std::string s;
    for (int i = 0; i < n; ++i) s += static_cast<char>('A' + pick(26));
    return s;
  };
  const char* weighted[] = {"K", "K", "K", "K", "W", "N", "VE", "VA", "KH6", "KL7", "KP4", "XE", "HI",
                            "DL", "G", "F", "JA", "VK", "PY", "ZS", "DL", "G"};
  std::vector<Op> ops;
  std::set<std::string> calls;
  while (ops.size() < 160) {
    std::string head = weighted[pick(std::size(weighted))];
    int digit = pick(10);
    bool digitInHead = std::isdigit(static_cast<unsigned char>(head.back()));
    Op op;
    op.call = digitInHead ? head + letters(2 + pick(2)) : head + std::to_string(digit) + letters(1 + pick(3));
    if (!calls.insert(op.call).second) continue;
    op.wpx = digitInHead ? head : head + std::to_string(digit);
    op.country = countries().at(head).prefix;
    if (op.country == "K") op.country = "K";
    const CallInfo& info = countries().at(head);
    op.cqZone = info.cqZone;
    op.ituZone = info.ituZone;
    if (op.country == "K") {
      auto [state, section] = kStateSections[pick(std::size(kStateSections))];
      op.state = state;
      op.section = section;
      // West coast and mountain calls send zones 3 and 4: what is sent counts.
      op.cqZone = digit == 6 || digit == 7 ? 3 : digit == 0 || digit == 9 ? 4 : 5;
      if (op.state == "OH") op.county = kOhio[pick(std::size(kOhio))];
      if (op.state == "FL") op.county = kFlorida[pick(std::size(kFlorida))];
    } else if (op.country == "VE") {
      auto [province, section] = kProvinces[pick(std::size(kProvinces))];
      op.province = province;
      op.section = section;
    } else if (op.country == "KH6") {
      op.state = "HI";
      op.section = "PAC";
    } else if (op.country == "KL7") {
      op.state = "AK";
      op.section = "AK";
    } else if (op.country == "KP4") {
      op.section = "PR";
    } else if (op.country == "XE") {
      op.mexState = pick(2) ? "JAL" : "CHIH";
    }
    op.name = kNames[pick(std::size(kNames))];
    op.grid = kGrids[pick(std::size(kGrids))];
    ops.push_back(op);
  }
  // Stations in the two parties' states, each in one of their counties.
  for (int i = 0; i < 24; ++i) {
    Op op = ops[static_cast<std::size_t>(i)];
    bool ohio = i % 2 == 0;
    op.call = (ohio ? "K8" : "K4") + letters(3);
    if (!calls.insert(op.call).second) continue;
    op.country = "K", op.wpx = op.call.substr(0, 2), op.cqZone = 5, op.ituZone = 8, op.province.clear();
    op.state = ohio ? "OH" : "FL";
    op.section = ohio ? "OH" : "NFL";
    op.county = ohio ? kOhio[pick(std::size(kOhio))] : kFlorida[pick(std::size(kFlorida))];
    op.mexState.clear();
    ops.push_back(op);
  }
  // Member-society HQ stations, and portable forms of the prefix rule.
  Op hq = ops[0];
  hq.call = "DA0HQ", hq.country = "DL", hq.wpx = "DA0", hq.society = "DARC", hq.ituZone = 28;
  ops.push_back(hq);
  hq.call = "GB7HQ", hq.country = "G", hq.wpx = "GB7", hq.society = "RSGB", hq.ituZone = 27;
  ops.push_back(hq);
  Op portable = ops[1];
  portable.call = "KH6/W1XYZ", portable.country = "KH6", portable.wpx = "KH6", portable.state = "HI";
  portable.cqZone = 31, portable.ituZone = 61, portable.section = "PAC";
  ops.push_back(portable);
  portable.call = "W1XYZ/4", portable.country = "K", portable.wpx = "W4", portable.state = "GA";
  portable.cqZone = 5, portable.ituZone = 8, portable.section = "GA";
  ops.push_back(portable);
  return ops;
}

const std::vector<Op>& allOps() {
  static const std::vector<Op> ops = pool();
  return ops;
}

// The prefix contests' rule, as the test's own table of calls has it.
PrefixOf tablePrefix() {
  return [](std::string_view call) {
    for (const Op& op : allOps())
      if (op.call == call) return op.wpx;
    return std::string();
  };
}

struct Drive {
  const char* contest;
  std::string myCall;
  std::map<std::string, std::string> answers;
  std::vector<std::string> bands, modes;
  std::function<bool(const Op&)> works;  // who this station logs
  std::function<std::string(const Op&, const std::string& mode)> typed;
  std::function<long long(const std::vector<Logged>&)> recount;
};

// Logs 300 QSOs of DRIVE through the exchange as typed and the engine, and
// compares the claimed score with the drive's re-count.
void run(const Drive& drive) {
  std::vector<const Op*> ops;
  for (const Op& op : allOps())
    if (op.call != drive.myCall && drive.works(op)) ops.push_back(&op);
  ASSERT_GT(ops.size(), 10u) << drive.contest;
  Engine engine(shipped(drive.contest), Station{drive.myCall, drive.answers}, tableLookup(), tablePrefix());
  std::mt19937 random(7);
  std::vector<Logged> log;
  for (std::uint32_t id = 1; id <= 300; ++id) {
    const Op* op = ops[random() % ops.size()];
    Logged q{op, drive.bands[random() % drive.bands.size()], drive.modes[random() % drive.modes.size()]};
    std::string line = drive.typed(*op, q.mode);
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

// The first QSO of each dupe group, the group keyed as KEY says.
std::vector<Logged> firsts(const std::vector<Logged>& log, const std::function<std::string(const Logged&)>& key) {
  std::set<std::string> seen;
  std::vector<Logged> out;
  for (const Logged& q : log)
    if (seen.insert(key(q)).second) out.push_back(q);
  return out;
}
std::string perBand(const Logged& q) { return q.op->call + "/" + q.band; }
std::string perBandMode(const Logged& q) { return q.op->call + "/" + q.band + "/" + q.mode; }
std::string perMode(const Logged& q) { return q.op->call + "/" + q.mode; }
std::string once(const Logged& q) { return q.op->call; }

bool lowBand(const std::string& band) { return band == "160" || band == "80" || band == "40"; }
std::string z(int n) { return std::to_string(n); }

const std::vector<std::string> kHf = {"160", "80", "40", "20", "15", "10"};
const std::vector<std::string> kVhf = {"50", "144", "222", "432", "902", "1296", "2304", "10G"};

long long cqww(const std::vector<Logged>& log, bool rtty) {
  const CallInfo& me = countries().at("W");
  long long points = 0;
  std::set<std::string> mults;
  for (const Logged& q : firsts(log, perBand)) {
    const CallInfo& them = q.op->info();
    if (rtty) points += them.prefix == me.prefix ? 1 : them.continent != me.continent ? 3 : 2;
    else points += them.prefix == me.prefix ? 0 : them.continent != me.continent ? 3 : me.continent == "NA" ? 2 : 1;
    mults.insert("Z" + q.band + z(q.op->cqZone));
    mults.insert("C" + q.band + them.prefix);
    if (rtty && q.op->wve()) mults.insert("Q" + q.band + q.op->state + q.op->province);
  }
  return points * static_cast<long long>(mults.size());
}

TEST(ShippedContests, CqWorldWideCountsZonesSentAndSameCountryQsosForMultipliersOnly) {
  auto typed = [](const Op& op, const std::string&) {
    return op.cqZone % 2 ? "599 " + z(op.cqZone) : z(op.cqZone);  // the report may be left out
  };
  auto any = [](const Op&) { return true; };
  run({"CQ-WW-CW", "W1AW", {}, kHf, {"CW"}, any, typed, [](auto& l) { return cqww(l, false); }});
  run({"CQ-WW-SSB", "W1AW", {}, kHf, {"PH"}, any, typed, [](auto& l) { return cqww(l, false); }});
  run({"CQ-WW-RTTY", "W1AW", {}, {"80", "40", "20", "15", "10"}, {"RY"}, any,
       [](const Op& op, const std::string&) {
         return "599 " + z(op.cqZone) + (op.wve() ? " " + op.state + op.province : "");
       },
       [](auto& l) { return cqww(l, true); }});
}

long long wpx(const std::vector<Logged>& log, bool rtty) {
  const CallInfo& me = countries().at("W");
  long long points = 0;
  std::set<std::string> prefixes;
  for (const Logged& q : firsts(log, perBand)) {
    const CallInfo& them = q.op->info();
    bool low = lowBand(q.band);
    if (rtty) points += them.prefix == me.prefix ? 1 : them.continent != me.continent ? (low ? 6 : 3) : (low ? 4 : 2);
    else if (them.continent != me.continent) points += low ? 6 : 3;
    else if (them.prefix == me.prefix) points += 1;
    else points += (low ? 2 : 1) * (me.continent == "NA" ? 2 : 1);
    prefixes.insert(q.op->wpx);
  }
  return points * static_cast<long long>(prefixes.size());
}

TEST(ShippedContests, WpxCountsEachPrefixOnceWithPortableFormsAndLowBandPoints) {
  int serial = 0;
  auto typed = [&serial](const Op&, const std::string&) { return "599 " + z(++serial); };
  auto any = [](const Op&) { return true; };
  run({"CQ-WPX-CW", "W1AW", {}, kHf, {"CW"}, any, typed, [](auto& l) { return wpx(l, false); }});
  run({"CQ-WPX-SSB", "W1AW", {}, kHf, {"PH"}, any, typed, [](auto& l) { return wpx(l, false); }});
  run({"CQ-WPX-RTTY", "W1AW", {}, {"80", "40", "20", "15", "10"}, {"RY"}, any, typed,
       [](auto& l) { return wpx(l, true); }});
}

TEST(ShippedContests, ArrlDxIsWveAgainstDxWithKl7AndKh6OnTheDxSide) {
  auto recount = [](bool iAmWve) {
    return [iAmWve](const std::vector<Logged>& log) {
      long long points = 0;
      std::set<std::string> mults;
      for (const Logged& q : firsts(log, perBand)) {
        if (q.op->wve() == iAmWve) continue;  // W/VE to W/VE, DX to DX: nothing
        points += 3;
        mults.insert(q.band + (iAmWve ? q.op->country : q.op->state + q.op->province));
      }
      return points * static_cast<long long>(mults.size());
    };
  };
  // W1AW logs everyone, his own side too: those QSOs count nothing.
  run({"ARRL-DX-CW", "W1AW", {}, kHf, {"CW"}, [](const Op&) { return true; },
       [](const Op& op, const std::string&) { return std::string("599 ") + (op.wve() ? "CT" : "100"); }, recount(true)});
  run({"ARRL-DX-SSB", "DL1ABC", {}, kHf, {"PH"}, [](const Op& op) { return op.wve(); },
       [](const Op& op, const std::string&) { return "59 " + op.state + op.province; }, recount(false)});
}

TEST(ShippedContests, SweepstakesCountsAStationOnceAContest) {
  auto recount = [](const std::vector<Logged>& log) {
    long long points = 0;
    std::set<std::string> sections;
    for (const Logged& q : firsts(log, once)) {
      points += 2;
      sections.insert(q.op->section);
    }
    return points * static_cast<long long>(sections.size());
  };
  auto wve = [](const Op& op) { return !op.section.empty(); };
  int serial = 0;
  auto typed = [&serial](const Op& op, const std::string&) {
    ++serial;
    std::string prec(1, "QABUMS"[serial % 6]);
    // Every other exchange typed run together, as heard.
    return serial % 2 ? z(serial) + prec + "74 " + op.section : z(serial) + " " + prec + " 74 " + op.section;
  };
  run({"ARRL-SS-CW", "W1AW", {}, kHf, {"CW"}, wve, typed, recount});
  run({"ARRL-SS-SSB", "W1AW", {}, kHf, {"PH"}, wve, typed, recount});
}

TEST(ShippedContests, FieldDaysMultiplyByPowerOrObjectivesAndAddTheBonus) {
  auto points = [](const std::vector<Logged>& log) {
    long long p = 0;
    for (const Logged& q : firsts(log, perBandMode)) p += q.mode == "PH" ? 1 : 2;
    return p;
  };
  std::vector<std::string> bands = {"80", "40", "20", "15", "6", "2", "SAT"};
  auto any = [](const Op&) { return true; };
  run({"ARRL-FD", "W1AW", {{"power", "2"}, {"bonus", "300"}}, bands, {"CW", "PH", "DG"}, any,
       [](const Op& op, const std::string&) {
         return std::string(op.call.size() % 2 ? "3A " : "12F ") + (op.section.empty() ? "DX" : op.section);
       },
       [&](auto& l) { return points(l) * 2 + 300; }});
  run({"WFD", "W1AW", {{"objectives", "4"}}, bands, {"CW", "PH", "DG"}, any,
       [](const Op& op, const std::string&) { return "2O " + (op.section.empty() ? std::string("DX") : op.section); },
       [&](auto& l) { return points(l) * 4; }});
}

TEST(ShippedContests, IaruCountsZonesAndHeadquartersPerBandNotPerMode) {
  auto recount = [](const std::vector<Logged>& log) {
    const CallInfo& me = countries().at("W");
    long long points = 0;
    std::set<std::string> mults;
    for (const Logged& q : firsts(log, perBandMode)) {
      bool hq = !q.op->society.empty();
      points += hq || q.op->ituZone == me.ituZone ? 1 : q.op->info().continent == me.continent ? 3 : 5;
      mults.insert(q.band + (hq ? q.op->society : z(q.op->ituZone)));
    }
    return points * static_cast<long long>(mults.size());
  };
  run({"IARU-HF", "W1AW", {}, kHf, {"CW", "PH"}, [](const Op&) { return true; },
       [](const Op& op, const std::string&) { return "599 " + (op.society.empty() ? z(op.ituZone) : op.society); },
       recount});
}

TEST(ShippedContests, NaqpCountsStatesProvincesAndNorthAmericanCountries) {
  auto recount = [](const std::vector<Logged>& log) {
    long long points = 0;
    std::set<std::string> mults;
    for (const Logged& q : firsts(log, perBand)) {
      points += 1;  // W1AW is in North America: every QSO counts
      const Op& op = *q.op;
      if (!op.state.empty() || !op.province.empty()) mults.insert(q.band + op.state + op.province);
      else if (op.info().continent == "NA") mults.insert(q.band + op.country);
    }
    return points * static_cast<long long>(mults.size());
  };
  auto typed = [](const Op& op, const std::string&) {
    if (!op.state.empty() || !op.province.empty()) return op.name + " " + op.state + op.province;
    return op.info().continent == "NA" ? op.name + " " + op.country : op.name;
  };
  // The Dominican Republic's prefix is Hawaii's postal code: left out.
  auto works = [](const Op& op) { return op.country != "HI"; };
  for (const char* name : {"NAQP-CW", "NAQP-SSB", "NAQP-RTTY"})
    run({name, "W1AW", {}, kHf, {name == std::string("NAQP-SSB") ? "PH" : "CW"}, works, typed, recount});
}

TEST(ShippedContests, ArrlTenAndTheTopBandContestsByTheirSides) {
  auto tenRecount = [](const std::vector<Logged>& log) {
    long long points = 0;
    std::set<std::string> mults;
    for (const Logged& q : firsts(log, perMode)) {
      const Op& op = *q.op;
      points += q.mode == "CW" ? 4 : 2;
      bool sendsQth = op.wve() || op.country == "KH6" || op.country == "KL7" || op.country == "XE";
      mults.insert(q.mode + (sendsQth ? op.state + op.province + op.mexState : op.country));
    }
    return points * static_cast<long long>(mults.size());
  };
  run({"ARRL-10", "W1AW", {}, {"10"}, {"CW", "PH"}, [](const Op&) { return true; },
       [](const Op& op, const std::string&) {
         std::string qth = op.state + op.province + op.mexState;
         return "599 " + (qth.empty() || (!op.wve() && op.country != "XE" && op.state.empty()) ? "123" : qth);
       },
       tenRecount});

  auto inSection = [](const Op& op) { return !op.section.empty(); };
  auto arrl160 = [inSection](bool iAmWve) {
    return [=](const std::vector<Logged>& log) {
      long long points = 0;
      std::set<std::string> mults;
      for (const Logged& q : firsts(log, perBand)) {
        bool theyWve = inSection(*q.op);
        if (!iAmWve && !theyWve) continue;  // DX to DX
        points += iAmWve && !theyWve ? 5 : 2;
        mults.insert(theyWve ? q.op->section : q.op->country);
      }
      return points * static_cast<long long>(mults.size());
    };
  };
  auto typed160 = [inSection](const Op& op, const std::string&) {
    return inSection(op) ? "599 " + op.section : std::string("599");
  };
  run({"ARRL-160", "W1AW", {}, {"160"}, {"CW"}, [](const Op&) { return true; }, typed160, arrl160(true)});
  run({"ARRL-160", "DL1ABC", {}, {"160"}, {"CW"}, [](const Op&) { return true; }, typed160, arrl160(false)});

  auto cq160 = [](const std::vector<Logged>& log) {
    const CallInfo& me = countries().at("W");
    long long points = 0;
    std::set<std::string> mults;
    for (const Logged& q : firsts(log, once)) {
      const CallInfo& them = q.op->info();
      points += them.prefix == me.prefix ? 2 : them.continent == me.continent ? 5 : 10;
      mults.insert(q.op->wve() ? q.op->state + q.op->province : q.op->country);
    }
    return points * static_cast<long long>(mults.size());
  };
  auto typedCq160 = [](const Op& op, const std::string&) {
    return "599 " + (op.wve() ? op.state + op.province : z(op.cqZone));
  };
  run({"CQ-160-CW", "W1AW", {}, {"160"}, {"CW"}, [](const Op&) { return true; }, typedCq160, cq160});
  run({"CQ-160-SSB", "W1AW", {}, {"160"}, {"PH"}, [](const Op&) { return true; }, typedCq160, cq160});
}

TEST(ShippedContests, VhfContestsCountGridSquaresPerBandAndPointsByBand) {
  auto recount = [](std::map<std::string, int> pointsByBand) {
    return [=](const std::vector<Logged>& log) {
      long long points = 0;
      std::set<std::string> grids;
      for (const Logged& q : firsts(log, perBand)) {
        points += pointsByBand.at(q.band);
        grids.insert(q.band + q.op->grid.substr(0, 4));
      }
      return points * static_cast<long long>(grids.size());
    };
  };
  auto any = [](const Op&) { return true; };
  auto typed = [](const Op& op, const std::string&) { return op.grid; };
  std::map<std::string, int> arrl = {{"50", 1}, {"144", 1}, {"222", 2}, {"432", 2},
                                     {"902", 3}, {"1296", 3}, {"2304", 4}, {"10G", 4}};
  std::map<std::string, int> january = {{"50", 1}, {"144", 1}, {"222", 2}, {"432", 2},
                                        {"902", 4}, {"1296", 4}, {"2304", 8}, {"10G", 8}};
  run({"ARRL-VHF-JAN", "W1AW", {}, kVhf, {"CW", "PH", "FM"}, any, typed, recount(january)});
  run({"ARRL-VHF-JUN", "W1AW", {}, kVhf, {"PH", "DG"}, any, typed, recount(arrl)});
  run({"ARRL-VHF-SEP", "W1AW", {}, kVhf, {"PH"}, any, typed, recount(arrl)});
  run({"CQ-VHF", "W1AW", {}, {"50", "144"}, {"CW", "PH"}, any, typed, recount({{"50", 1}, {"144", 2}})});
}

TEST(ShippedContests, StateQsoPartiesFromInsideAndOutsideTheState) {
  auto recount = [](const char* state, long long power, bool inState) {
    return [=](const std::vector<Logged>& log) {
      long long points = 0;
      std::set<std::string> mults;
      for (const Logged& q : firsts(log, perBandMode)) {
        const Op& op = *q.op;
        bool fromState = !op.county.empty() && op.state == state;
        if (!inState && !fromState) continue;
        points += q.mode == "CW" ? 2 : 1;
        std::string qth = fromState ? op.county : op.state + op.province;
        if (qth == state) continue;  // the party's own state is no multiplier
        if (!qth.empty()) mults.insert(q.mode + qth);
        else if (std::string(state) == "FL") mults.insert(q.mode + op.country);  // DXCC for Florida's stations
      }
      return points * power * static_cast<long long>(mults.size());
    };
  };
  auto typed = [](const char* state) {
    return [=](const Op& op, const std::string& mode) {
      std::string report = mode == "CW" ? "599 " : "59 ";
      if (!op.county.empty() && op.state == state) return report + op.county;
      if (!op.state.empty() || !op.province.empty()) return report + op.state + op.province;
      return report + (std::string(state) == "OH" ? "DX" : op.country);
    };
  };
  auto fromOhio = [](const Op& op) { return op.state == "OH" && !op.county.empty(); };
  auto any = [](const Op&) { return true; };
  run({"OH-QSO-PARTY", "W8AB", {{"instate", "Y"}, {"county", "FRAN"}, {"power", "2"}}, kHf, {"CW", "PH"}, any,
       typed("OH"), recount("OH", 2, true)});
  run({"OH-QSO-PARTY", "W1AW", {{"instate", "N"}, {"power", "5"}}, kHf, {"CW", "PH"}, fromOhio, typed("OH"),
       recount("OH", 5, false)});
  run({"FL-QSO-PARTY", "K4AB", {{"instate", "Y"}, {"county", "DAD"}}, kHf, {"CW", "PH"}, any, typed("FL"),
       recount("FL", 1, true)});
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
