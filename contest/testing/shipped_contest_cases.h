// Every shipped contest as the tests log it: a pool of stations with
// everything each could send, and for each contest (each side, where it
// has two) who is worked, what is typed after the call, how a dupe is
// keyed, and a plain re-count of the sponsor's rules over the test's own
// table of stations.  Nothing here calls the rules' engine: the engine's
// tests and the built program's are both compared with these counts.
#pragma once

#include <cctype>
#include <functional>
#include <map>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "contest/call_info.h"
#include "contest/test_calls.h"

namespace contest::testing {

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

namespace cases {

inline const std::pair<const char*, const char*> kStateSections[] = {
    {"CT", "CT"},  {"MA", "EMA"}, {"NY", "ENY"}, {"CA", "SV"}, {"TX", "NTX"}, {"OH", "OH"},
    {"FL", "NFL"}, {"WA", "WWA"}, {"CO", "CO"},  {"GA", "GA"}, {"IL", "IL"},  {"MN", "MN"}};
inline const std::pair<const char*, const char*> kProvinces[] = {
    {"ON", "ONS"}, {"QC", "QC"}, {"BC", "BC"}, {"AB", "AB"}};
inline const char* const kGrids[] = {"FN31", "FN42pr", "EM12", "DM79", "CN87", "EN52", "FM18kw", "DN70"};
inline const char* const kNames[] = {"BOB", "ANN", "HANS", "YUKI", "JOSE", "PAT"};
inline const char* const kOhio[] = {"FRAN", "CUYA", "HAMI", "VANW", "LAKE", "ASHT", "WOOD", "ROSS"};
inline const char* const kFlorida[] = {"DAD", "BRO", "HIL", "ORA", "PIN", "LEO", "SUM", "MAO"};

// Calls and their details, drawn with a fixed seed so that a failure
// repeats; calls repeat, so the logs hold dupes on every scope.
inline std::vector<Op> pool() {
  std::mt19937 random(20270101);
  auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
  auto letters = [&](int n) {
    std::string s;
    for (int i = 0; i < n; ++i) s += static_cast<char>('A' + pick(26));
    return s;
  };
  const char* weighted[] = {"K",  "K",  "K",  "K", "W", "N",  "VE", "VA", "KH6", "KL7", "KP4",
                            "XE", "HI", "DL", "G", "F", "JA", "VK", "PY", "ZS",  "DL",  "G"};
  // Digits that make another country of the prefix in the field's country
  // file: VK9 and VK0 are islands, PY0 too, ZS7 Antarctica and ZS8 Marion Island.
  auto otherCountry = [](const std::string& head, int digit) {
    return (head == "VK" && (digit == 9 || digit == 0)) || (head == "PY" && digit == 0) ||
           (head == "ZS" && (digit == 7 || digit == 8));
  };
  std::vector<Op> ops;
  std::set<std::string> calls;
  while (ops.size() < 320) {
    std::string head = weighted[pick(std::size(weighted))];
    int digit = pick(10);
    bool digitInHead = std::isdigit(static_cast<unsigned char>(head.back()));
    Op op;
    // Suffixes of two letters or three: the logger takes no one-letter suffix ("K3M").
    op.call = digitInHead ? head + letters(2 + pick(2)) : head + std::to_string(digit) + letters(2 + pick(2));
    if (!digitInHead && otherCountry(head, digit)) continue;
    if (!calls.insert(op.call).second) continue;
    op.wpx = digitInHead ? head : head + std::to_string(digit);
    op.country = countries().at(head).prefix;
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
    } else if (op.country == "KL") {  // Alaska, as the country file names it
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
  hq.state.clear(), hq.section.clear(), hq.province.clear(), hq.mexState.clear(), hq.county.clear();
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

// The first QSO of each dupe group, the group keyed as KEY says.
inline std::vector<Logged> firsts(const std::vector<Logged>& log,
                                  const std::function<std::string(const Logged&)>& key) {
  std::set<std::string> seen;
  std::vector<Logged> out;
  for (const Logged& q : log)
    if (seen.insert(key(q)).second) out.push_back(q);
  return out;
}
inline std::string perBand(const Logged& q) { return q.op->call + "/" + q.band; }
inline std::string perBandMode(const Logged& q) { return q.op->call + "/" + q.band + "/" + q.mode; }
inline std::string perMode(const Logged& q) { return q.op->call + "/" + q.mode; }
inline std::string once(const Logged& q) { return q.op->call; }

inline bool lowBand(const std::string& band) { return band == "160" || band == "80" || band == "40"; }
inline std::string z(int n) { return std::to_string(n); }

inline long long cqww(const std::vector<Logged>& log, bool rtty) {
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

inline long long wpx(const std::vector<Logged>& log, bool rtty) {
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

inline std::function<long long(const std::vector<Logged>&)> arrlDx(bool iAmWve) {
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
}

inline long long sweepstakes(const std::vector<Logged>& log) {
  long long points = 0;
  std::set<std::string> sections;
  for (const Logged& q : firsts(log, once)) {
    points += 2;
    sections.insert(q.op->section);
  }
  return points * static_cast<long long>(sections.size());
}

inline long long fieldDayPoints(const std::vector<Logged>& log) {
  long long p = 0;
  for (const Logged& q : firsts(log, perBandMode)) p += q.mode == "PH" ? 1 : 2;
  return p;
}

inline long long iaru(const std::vector<Logged>& log) {
  const CallInfo& me = countries().at("W");
  long long points = 0;
  std::set<std::string> mults;
  for (const Logged& q : firsts(log, perBandMode)) {
    bool hq = !q.op->society.empty();
    points += hq || q.op->ituZone == me.ituZone ? 1 : q.op->info().continent == me.continent ? 3 : 5;
    mults.insert(q.band + (hq ? q.op->society : z(q.op->ituZone)));
  }
  return points * static_cast<long long>(mults.size());
}

inline long long naqp(const std::vector<Logged>& log) {
  long long points = 0;
  std::set<std::string> mults;
  for (const Logged& q : firsts(log, perBand)) {
    points += 1;  // W1AW is in North America: every QSO counts
    const Op& op = *q.op;
    if (!op.state.empty() || !op.province.empty()) mults.insert(q.band + op.state + op.province);
    else if (op.info().continent == "NA") mults.insert(q.band + op.country);
  }
  return points * static_cast<long long>(mults.size());
}

inline long long arrlTen(const std::vector<Logged>& log) {
  long long points = 0;
  std::set<std::string> mults;
  for (const Logged& q : firsts(log, perMode)) {
    const Op& op = *q.op;
    points += q.mode == "CW" ? 4 : 2;
    bool sendsQth = op.wve() || op.country == "KH6" || op.country == "KL" || op.country == "XE";
    mults.insert(q.mode + (sendsQth ? op.state + op.province + op.mexState : op.country));
  }
  return points * static_cast<long long>(mults.size());
}

inline bool inSection(const Op& op) { return !op.section.empty(); }

inline std::function<long long(const std::vector<Logged>&)> arrl160(bool iAmWve) {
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
}

inline long long cq160(const std::vector<Logged>& log) {
  const CallInfo& me = countries().at("W");
  long long points = 0;
  std::set<std::string> mults;
  for (const Logged& q : firsts(log, once)) {
    const CallInfo& them = q.op->info();
    points += them.prefix == me.prefix ? 2 : them.continent == me.continent ? 5 : 10;
    mults.insert(q.op->wve() ? q.op->state + q.op->province : q.op->country);
  }
  return points * static_cast<long long>(mults.size());
}

inline std::function<long long(const std::vector<Logged>&)> vhf(std::map<std::string, int> pointsByBand) {
  return [=](const std::vector<Logged>& log) {
    long long points = 0;
    std::set<std::string> grids;
    for (const Logged& q : firsts(log, perBand)) {
      points += pointsByBand.at(q.band);
      grids.insert(q.band + q.op->grid.substr(0, 4));
    }
    return points * static_cast<long long>(grids.size());
  };
}

inline std::function<long long(const std::vector<Logged>&)> qsoParty(const char* state, long long power, bool inState) {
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
}

inline std::function<std::string(const Op&, const std::string&, int)> partyTyped(const char* state) {
  return [=](const Op& op, const std::string& mode, int) {
    std::string report = mode == "CW" ? "599 " : "59 ";
    if (!op.county.empty() && op.state == state) return report + op.county;
    if (!op.state.empty() || !op.province.empty()) return report + op.state + op.province;
    return report + (std::string(state) == "OH" ? "DX" : op.country);
  };
}

inline const std::vector<std::string> kHf = {"160", "80", "40", "20", "15", "10"};
inline const std::vector<std::string> kVhf = {"50", "144", "222", "432", "902", "1296", "2304", "10G"};

}  // namespace cases

inline const std::vector<Op>& allOps() {
  static const std::vector<Op> ops = cases::pool();
  return ops;
}

// One contest from one side.
struct ContestCase {
  const char* contest;
  std::string myCall;
  std::vector<std::pair<std::string, std::string>> answers;  // the set-up's, in the order it asks them
  std::vector<std::string> bands, modes;                     // worked here, as the rules name them
  bool sheetsByMode = false;                                 // a log sheet each band and mode ("20CW")
  std::function<bool(const Op&)> works;                      // who this station logs
  // What is typed after the call; N counts the QSOs typed.
  std::function<std::string(const Op&, const std::string& mode, int n)> typed;
  std::function<std::string(const Logged&)> dupe;  // a QSO is a dupe of one logged with the same key
  std::function<long long(const std::vector<Logged>&)> recount;
  int fields = 2;  // the exchange's fields this station hears, in the sponsor's order

  std::map<std::string, std::string> answerMap() const { return {answers.begin(), answers.end()}; }
};

inline const std::vector<ContestCase>& shippedContestCases() {
  using namespace cases;
  static const std::vector<ContestCase> all = [] {
    auto any = [](const Op&) { return true; };
    std::vector<ContestCase> c;
    auto cqwwTyped = [](const Op& op, const std::string&, int) {
      return op.cqZone % 2 ? "599 " + z(op.cqZone) : z(op.cqZone);  // the report may be left out
    };
    c.push_back(
        {"CQ-WW-CW", "W1AW", {}, kHf, {"CW"}, false, any, cqwwTyped, perBand, [](auto& l) { return cqww(l, false); }});
    c.push_back(
        {"CQ-WW-SSB", "W1AW", {}, kHf, {"PH"}, false, any, cqwwTyped, perBand, [](auto& l) { return cqww(l, false); }});
    c.push_back({"CQ-WW-RTTY",
                 "W1AW",
                 {},
                 {"80", "40", "20", "15", "10"},
                 {"RY"},
                 false,
                 any,
                 [](const Op& op, const std::string&, int) {
                   return "599 " + z(op.cqZone) + (op.wve() ? " " + op.state + op.province : "");
                 },
                 perBand,
                 [](auto& l) { return cqww(l, true); }});
    c.back().fields = 3;  // report, zone, and a W/VE station's state or province

    auto wpxTyped = [](const Op&, const std::string&, int n) { return "599 " + z(n); };
    c.push_back(
        {"CQ-WPX-CW", "W1AW", {}, kHf, {"CW"}, false, any, wpxTyped, perBand, [](auto& l) { return wpx(l, false); }});
    c.push_back(
        {"CQ-WPX-SSB", "W1AW", {}, kHf, {"PH"}, false, any, wpxTyped, perBand, [](auto& l) { return wpx(l, false); }});
    c.push_back(
        {"CQ-WPX-RTTY", "W1AW", {}, {"80", "40", "20", "15", "10"}, {"RY"}, false, any, wpxTyped, perBand, [](auto& l) {
           return wpx(l, true);
         }});

    // W1AW logs everyone, his own side too: those QSOs count nothing.
    c.push_back({"ARRL-DX-CW",
                 "W1AW",
                 {},
                 kHf,
                 {"CW"},
                 false,
                 any,
                 [](const Op& op, const std::string&, int) { return std::string("599 ") + (op.wve() ? "CT" : "100"); },
                 perBand,
                 arrlDx(true)});
    c.push_back({"ARRL-DX-SSB",
                 "DL1ABC",
                 {},
                 kHf,
                 {"PH"},
                 false,
                 [](const Op& op) { return op.wve(); },
                 [](const Op& op, const std::string&, int) { return "59 " + op.state + op.province; },
                 perBand,
                 arrlDx(false)});

    auto ssTyped = [](const Op& op, const std::string&, int n) {
      std::string prec(1, "QABUMS"[n % 6]);
      // Every other exchange typed run together, as heard.
      return n % 2 ? z(n) + prec + "74 " + op.section : z(n) + " " + prec + " 74 " + op.section;
    };
    c.push_back({"ARRL-SS-CW", "W1AW", {}, kHf, {"CW"}, false, inSection, ssTyped, once, sweepstakes});
    c.back().fields = 4;  // serial, precedence, check, section
    c.push_back({"ARRL-SS-SSB", "W1AW", {}, kHf, {"PH"}, false, inSection, ssTyped, once, sweepstakes});
    c.back().fields = 4;  // serial, precedence, check, section

    const std::vector<std::string> fdBands = {"80", "40", "20", "15", "6", "2", "SAT"};
    c.push_back({"ARRL-FD",
                 "W1AW",
                 {{"power", "2"}, {"bonus", "300"}},
                 fdBands,
                 {"CW", "PH", "DG"},
                 true,
                 any,
                 [](const Op& op, const std::string&, int) {
                   return std::string(op.call.size() % 2 ? "3A " : "12F ") + (op.section.empty() ? "DX" : op.section);
                 },
                 perBandMode,
                 [](auto& l) { return fieldDayPoints(l) * 2 + 300; }});
    c.push_back({"WFD",
                 "W1AW",
                 {{"objectives", "4"}},
                 fdBands,
                 {"CW", "PH", "DG"},
                 true,
                 any,
                 [](const Op& op, const std::string&, int) {
                   return "2O " + (op.section.empty() ? std::string("DX") : op.section);
                 },
                 perBandMode,
                 [](auto& l) { return fieldDayPoints(l) * 4; }});

    c.push_back({"IARU-HF",
                 "W1AW",
                 {},
                 kHf,
                 {"CW", "PH"},
                 true,
                 any,
                 [](const Op& op, const std::string&, int) {
                   return "599 " + (op.society.empty() ? z(op.ituZone) : op.society);
                 },
                 perBandMode,
                 iaru});

    auto naqpTyped = [](const Op& op, const std::string&, int) {
      if (!op.state.empty() || !op.province.empty()) return op.name + " " + op.state + op.province;
      return op.info().continent == "NA" ? op.name + " " + op.country : op.name;
    };
    // The Dominican Republic's prefix is Hawaii's postal code: left out.
    auto naqpWorks = [](const Op& op) { return op.country != "HI"; };
    c.push_back({"NAQP-CW", "W1AW", {}, kHf, {"CW"}, false, naqpWorks, naqpTyped, perBand, naqp});
    c.push_back({"NAQP-SSB", "W1AW", {}, kHf, {"PH"}, false, naqpWorks, naqpTyped, perBand, naqp});
    c.push_back({"NAQP-RTTY", "W1AW", {}, kHf, {"RY"}, false, naqpWorks, naqpTyped, perBand, naqp});

    c.push_back({"ARRL-10",
                 "W1AW",
                 {},
                 {"10"},
                 {"CW", "PH"},
                 true,
                 any,
                 [](const Op& op, const std::string&, int) {
                   std::string qth = op.state + op.province + op.mexState;
                   return "599 " + (qth.empty() || (!op.wve() && op.country != "XE" && op.state.empty()) ? "123" : qth);
                 },
                 perMode,
                 arrlTen});
    auto typed160 = [](const Op& op, const std::string&, int) {
      return inSection(op) ? "599 " + op.section : std::string("599");
    };
    c.push_back({"ARRL-160", "W1AW", {}, {"160"}, {"CW"}, false, any, typed160, perBand, arrl160(true)});
    c.push_back({"ARRL-160", "DL1ABC", {}, {"160"}, {"CW"}, false, any, typed160, perBand, arrl160(false)});
    auto typedCq160 = [](const Op& op, const std::string&, int) {
      return "599 " + (op.wve() ? op.state + op.province : z(op.cqZone));
    };
    c.push_back({"CQ-160-CW", "W1AW", {}, {"160"}, {"CW"}, false, any, typedCq160, once, cq160});
    c.push_back({"CQ-160-SSB", "W1AW", {}, {"160"}, {"PH"}, false, any, typedCq160, once, cq160});

    auto grid = [](const Op& op, const std::string&, int) { return op.grid; };
    std::map<std::string, int> arrl = {{"50", 1},  {"144", 1},  {"222", 2},  {"432", 2},
                                       {"902", 3}, {"1296", 3}, {"2304", 4}, {"10G", 4}};
    std::map<std::string, int> january = {{"50", 1},  {"144", 1},  {"222", 2},  {"432", 2},
                                          {"902", 4}, {"1296", 4}, {"2304", 8}, {"10G", 8}};
    c.push_back({"ARRL-VHF-JAN", "W1AW", {}, kVhf, {"CW", "PH", "FM"}, false, any, grid, perBand, vhf(january)});
    c.back().fields = 1;  // the grid
    c.push_back({"ARRL-VHF-JUN", "W1AW", {}, kVhf, {"PH", "DG"}, false, any, grid, perBand, vhf(arrl)});
    c.back().fields = 1;  // the grid
    c.push_back({"ARRL-VHF-SEP", "W1AW", {}, kVhf, {"PH"}, false, any, grid, perBand, vhf(arrl)});
    c.back().fields = 1;  // the grid
    c.push_back(
        {"CQ-VHF", "W1AW", {}, {"50", "144"}, {"CW", "PH"}, false, any, grid, perBand, vhf({{"50", 1}, {"144", 2}})});
    c.back().fields = 1;  // the grid

    auto fromOhio = [](const Op& op) { return op.state == "OH" && !op.county.empty(); };
    auto fromFlorida = [](const Op& op) { return op.state == "FL" && !op.county.empty(); };
    c.push_back({"OH-QSO-PARTY",
                 "W8AB",
                 {{"instate", "Y"}, {"county", "FRAN"}, {"power", "2"}},
                 kHf,
                 {"CW", "PH"},
                 true,
                 any,
                 partyTyped("OH"),
                 perBandMode,
                 qsoParty("OH", 2, true)});
    c.push_back({"OH-QSO-PARTY",
                 "W1AW",
                 {{"instate", "N"}, {"power", "5"}},
                 kHf,
                 {"CW", "PH"},
                 true,
                 fromOhio,
                 partyTyped("OH"),
                 perBandMode,
                 qsoParty("OH", 5, false)});
    c.push_back({"FL-QSO-PARTY",
                 "K4AB",
                 {{"instate", "Y"}, {"county", "DAD"}},
                 kHf,
                 {"CW", "PH"},
                 true,
                 any,
                 partyTyped("FL"),
                 perBandMode,
                 qsoParty("FL", 1, true)});
    c.push_back({"FL-QSO-PARTY",
                 "W1AW",
                 {{"instate", "N"}},
                 kHf,
                 {"CW", "PH"},
                 true,
                 fromFlorida,
                 partyTyped("FL"),
                 perBandMode,
                 qsoParty("FL", 1, false)});
    return c;
  }();
  return all;
}

// The cases of the contests whose names begin with one of PREFIXES.
inline std::vector<const ContestCase*> casesOf(std::initializer_list<std::string_view> prefixes) {
  std::vector<const ContestCase*> found;
  for (const ContestCase& c : shippedContestCases())
    for (std::string_view prefix : prefixes)
      if (std::string_view(c.contest).starts_with(prefix)) {
        found.push_back(&c);
        break;
      }
  return found;
}

}  // namespace contest::testing
