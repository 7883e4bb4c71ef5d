// Logs set up with a contest's rules, exported through the built
// qsoexport: the claimed score against a count of the rules made here,
// from the tests' own tables of what each call is.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "export/testing/rules_contests.h"

namespace qso {
namespace {

long long claimedScore(const std::string& cabrillo) {
  std::size_t at = cabrillo.find("CLAIMED-SCORE: ");
  if (at == std::string::npos) return -1;
  return std::stoll(cabrillo.substr(at + 15));
}

std::vector<std::string> rulesQsoLines(const std::string& cabrillo) {
  std::vector<std::string> lines;
  for (std::size_t at = 0, end; (end = cabrillo.find("\r\n", at)) != std::string::npos; at = end + 2)
    if (cabrillo.compare(at, 4, "QSO:") == 0) lines.push_back(cabrillo.substr(at, end - at));
  return lines;
}

std::string letters(int n) {  // 0 -> "AA", 1 -> "AB", ...
  return {char('A' + n / 26 % 26), char('A' + n % 26)};
}

// A call as the tests' tables know it: its country, continent and CQ zone
// by the country file's own data (its prefix, continent, zone columns).
struct Known {
  std::string call, country, continent;
  int zone;
};
const std::vector<Known> kCalls = {
    {"JA1ABC", "JA", "AS", 25}, {"DL1XX", "DL", "EU", 14},  {"G3ABC", "G", "EU", 14}, {"VK2AA", "VK", "OC", 30},
    {"VE3XYZ", "VE", "NA", 4},  {"K5ZZ", "K", "NA", 4},     {"W1XX", "K", "NA", 5},   {"PY2AA", "PY", "SA", 11},
    {"ZS6AA", "ZS", "AF", 38},  {"KH6ZZ", "KH6", "OC", 31}, {"KL7AA", "KL", "NA", 1}, {"EA8AA", "EA8", "AF", 33},
};

TEST(RulesExport, SweepstakesCountsEachStationOnceAContestAndEachSection) {
  const std::vector<std::string> sections = {"CT", "EMA", "ENY", "MDC", "WPA", "OH",  "IL", "STX", "SCV", "ORG",
                                             "AZ", "CO",  "MN",  "ONE", "BC",  "NFL", "GA", "VA",  "WWA", "ME"};
  RulesContest c{"ARRL-SS-CW", "CW", {"W1AW", {}}, {}};
  std::map<std::string, std::string> sectionOf;  // the first QSO of each call
  for (int i = 0; i < 300; ++i) {
    // The last 100 on 40 m: 60 of them stations worked on 80 m already.
    bool forty = i >= 200;
    int station = forty && i < 260 ? i - 200 : i;
    std::string call = "K" + std::to_string(station % 10) + letters(station);
    std::string section = sections[station * 7 % 17];  // 17 of the 20 sections
    std::string serial = std::to_string(station % 400 + 1);
    // Run together as heard, or a word a field.
    std::string exchange = i % 3 ? serial + "B74 " + section : serial + " A 86 " + section;
    c.qsos.push_back({forty ? "40" : "80", call, exchange});
    sectionOf.emplace(call, section);
  }
  // A section the rules do not know: exported, said, and not scored.
  c.qsos.push_back({"40", "W9XX", "7A55 XX"});
  std::set<std::string> worked;
  for (const auto& [call, section] : sectionOf) worked.insert(section);
  long long expected = 2LL * sectionOf.size() * worked.size();

  Exported e = exportThrough(loggedWithRules(c), joined(categoryAnswers("CW"), {"#", "A", "86", "CT"}));
  ASSERT_EQ(e.run.exitCode, 0) << e.run.output << e.run.errors;
  EXPECT_EQ(claimedScore(e.cabrillo), expected) << e.run.output;
  EXPECT_EQ(e.run.output.find("CABRILLO CONTEST NAME"), std::string::npos) << "the rules name the contest";
  EXPECT_EQ(e.run.output.find("YOUR CALL SIGN"), std::string::npos) << "the rules know the call";
  EXPECT_NE(e.cabrillo.find("CONTEST: ARRL-SS-CW\r\n"), std::string::npos);
  EXPECT_NE(e.cabrillo.find("CALLSIGN: W1AW\r\n"), std::string::npos);
  std::vector<std::string> lines = rulesQsoLines(e.cabrillo);
  ASSERT_EQ(lines.size(), 301u);
  EXPECT_NE(e.run.output.find("QSO # 301 : SECTION \"XX\" IS NOT ONE BY THE ARRL-SS-CW RULES: NOT SCORED"),
            std::string::npos)
      << e.run.output;
  // "1 A 86 CT", four words, lies in the template's four columns.
  EXPECT_EQ(lines[0].substr(55), "K0AA          1 A 86 CT") << lines[0];
}

TEST(RulesExport, WorldWideCountsZonesAndCountriesPerBandAndOwnCountryForNoPoints) {
  RulesContest c{"CQ-WW-SSB", "SSB", {"W1AW", {}}, {}};
  long long points = 0;
  std::set<std::pair<std::string, std::string>> mults;  // band, zone or country
  for (const std::string band : {"20", "15"})
    for (const Known& k : kCalls) {
      if (band == "15" && k.continent == "EU") continue;
      c.qsos.push_back({band, k.call, "59 " + std::to_string(k.zone)});
      points += k.country == "K" ? 0 : k.continent != "NA" ? 3 : 2;
      mults.insert({band, "Z" + std::to_string(k.zone)});
      mults.insert({band, "C" + k.country});
    }
  Exported e = exportThrough(loggedWithRules(c), joined(categoryAnswers("SSB"), {"59"}));
  ASSERT_EQ(e.run.exitCode, 0) << e.run.output << e.run.errors;
  EXPECT_EQ(claimedScore(e.cabrillo), points * static_cast<long long>(mults.size())) << e.run.output;
  // The zone sent is the station's own, from the country file: not asked.
  EXPECT_EQ(e.run.output.find("SENT ZONE"), std::string::npos) << e.run.output;
  EXPECT_EQ(rulesQsoLines(e.cabrillo)[0].substr(30, 24), "W1AW          59  5     ") << e.cabrillo;
}

TEST(RulesExport, FieldDayCountsPerBandAndModeWithItsPowerAndBonus) {
  RulesContest c{"ARRL-FD", "SSB", {"W1AW", {{"power", "2"}, {"bonus", "150"}}}, {}};
  std::set<std::string> counted;
  long long points = 0;
  for (int i = 0; i < 120; ++i) {
    // 20 m phone, then 20 m CW with half the same stations again, then 40 m phone.
    std::string band = i < 80 ? "20" : "40", mode = i < 40 ? "PH" : i < 80 ? "CW" : "PH";
    int station = i < 40 ? i : i < 80 ? i - 40 + (i % 2 ? 0 : 40) : i;
    std::string call = "N" + std::to_string(station % 10) + letters(station);
    RulesQso q{band, call, std::to_string(i % 3 + 1) + "A CT"};
    if (i == 40) q.mode = "CW";
    if (i == 80) q.mode = "SSB";
    c.qsos.push_back(q);
    if (counted.insert(call + " " + band + " " + mode).second) points += mode == "CW" ? 2 : 1;
  }
  Exported e = exportThrough(loggedWithRules(c), joined(categoryAnswers("MIXED"), {"2A", "CT"}));
  ASSERT_EQ(e.run.exitCode, 0) << e.run.output << e.run.errors;
  EXPECT_EQ(claimedScore(e.cabrillo), points * 2 + 150) << e.run.output;
}

// The WPX prefix of each call by the sponsor's rules, with its country and
// continent: portable designators, a call-area digit, a designator
// without a digit.
struct Prefixed {
  std::string call, prefix, country, continent;
};
TEST(RulesExport, WpxCountsEachPrefixOnceAndPointsByContinentAndBand) {
  const std::vector<Prefixed> table = {
      {"W1ABC", "W1", "K", "NA"},      {"K1TEO/4", "K4", "K", "NA"}, {"KH6/W1XYZ", "KH6", "KH6", "OC"},
      {"PA/N8BJQ", "PA0", "PA", "EU"}, {"DL1AA", "DL1", "DL", "EU"}, {"JA1XX", "JA1", "JA", "AS"},
      {"VE3AA", "VE3", "VE", "NA"},    {"W8ABC", "W8", "K", "NA"},   {"WD8AB", "WD8", "K", "NA"},
      {"OE25ABC", "OE25", "OE", "EU"}, {"N1XX/W8", "W8", "K", "NA"}, {"XE2AA", "XE2", "XE", "NA"},
  };
  RulesContest c{"CQ-WPX-CW", "CW", {"W1AW", {}}, {}};
  long long points = 0;
  std::set<std::string> prefixes;
  int serial = 0;
  for (const std::string band : {"40", "20"})
    for (const Prefixed& p : table) {
      c.qsos.push_back({band, p.call, "599 " + std::to_string(++serial)});
      bool low = band == "40";
      points += p.continent != "NA" ? (low ? 6 : 3) : p.country == "K" ? 1 : (low ? 4 : 2);
      prefixes.insert(p.prefix);
    }
  Exported e = exportThrough(loggedWithRules(c), joined(categoryAnswers("CW"), {"599", "#"}));
  ASSERT_EQ(e.run.exitCode, 0) << e.run.output << e.run.errors;
  EXPECT_EQ(claimedScore(e.cabrillo), points * static_cast<long long>(prefixes.size())) << e.run.output;
}

TEST(RulesExport, VhfCountsGridsPerBandAndPointsByBand) {
  RulesContest c{"ARRL-VHF-JUN", "SSB", {"W1AW", {}}, {}};
  std::set<std::string> grids;
  long long points = 0;
  for (int i = 0; i < 200; ++i) {
    std::string band = i < 120 ? "50" : "432";
    int station = i < 120 ? i : i - 120;  // the same stations again on 432
    std::string grid = "FN" + std::to_string(station % 23 + 10) + (station % 2 ? "PR" : "");
    c.qsos.push_back({band, "K" + std::to_string(station % 10) + letters(station), grid});
    points += band == "50" ? 1 : 2;
    grids.insert(band + " " + grid.substr(0, 4));
  }
  Exported e = exportThrough(loggedWithRules(c), joined(categoryAnswers("MIXED"), {"FN31"}));
  ASSERT_EQ(e.run.exitCode, 0) << e.run.output << e.run.errors;
  EXPECT_EQ(claimedScore(e.cabrillo), points * static_cast<long long>(grids.size())) << e.run.output;
}

// Each side of the ARRL DX contest works the other only: W/VE stations
// count each DXCC entity per band (KL7 and KH6 among them), DX stations
// each state and province per band.
TEST(RulesExport, ArrlDxCountsTheOtherSideOnlyAndItsMultipliersBySide) {
  RulesContest west{"ARRL-DX-CW", "CW", {"W1AW", {}}, {}};
  long long westQsos = 0;
  std::set<std::string> entities;
  for (const std::string band : {"20", "40"})
    for (const Known& k : kCalls) {
      west.qsos.push_back({band, k.call, "599 100"});
      if (k.country == "K" || k.country == "VE") continue;  // W/VE to W/VE: logged for nothing
      ++westQsos;
      entities.insert(band + " " + k.country);
    }
  RulesContest dx{"ARRL-DX-CW", "CW", {"DL1XX", {}}, {}};
  const std::vector<std::pair<std::string, std::string>> worked = {{"W1AB", "MA"},  {"K5ZZ", "TX"}, {"VE3XYZ", "ON"},
                                                                   {"KL7AA", "AK"}, {"W2AA", "MA"}, {"G3ABC", "MA"}};
  long long dxQsos = 0;
  std::set<std::string> places;
  for (const std::string band : {"20", "15"})
    for (const auto& [call, place] : worked) {
      dx.qsos.push_back({band, call, "599 " + place});
      if (call == "KL7AA" || call == "G3ABC") continue;  // DX to DX
      ++dxQsos;
      places.insert(band + " " + place);
    }
  for (const auto& [c, expected] : {std::pair{west, 3 * westQsos * static_cast<long long>(entities.size())},
                                    std::pair{dx, 3 * dxQsos * static_cast<long long>(places.size())}}) {
    Exported e = exportThrough(loggedWithRules(c), joined(categoryAnswers("CW"), {"599", "100"}));
    ASSERT_EQ(e.run.exitCode, 0) << e.run.output << e.run.errors;
    EXPECT_EQ(claimedScore(e.cabrillo), expected) << c.station.call << e.run.output;
  }
}

// A state QSO party from inside the state: the county sent is the one
// set up, not asked; counties, states and provinces count once per mode.
TEST(RulesExport, QsoPartyInStateSendsItsCountyAndCountsPlacesPerMode) {
  RulesContest c{"OH-QSO-PARTY", "CW", {"W8AA", {{"instate", "Y"}, {"county", "FRAN"}, {"power", "2"}}}, {}};
  struct Row {
    std::string band, call, qth, mode;
    bool place;  // a county, state or province the multiplier counts
  };
  const std::vector<Row> rows = {
      {"40", "W8AB", "ADAM", "", true},    {"40", "W1AB", "MA", "", true},   {"40", "VE3XYZ", "ON", "", true},
      {"40", "DL1XX", "DX", "", false},    {"40", "W8AC", "ADAM", "", true}, {"20", "W8AB", "ADAM", "", true},
      {"20", "K8ZZ", "ALLE", "SSB", true}, {"20", "W8AB", "ADAM", "", true}, {"20", "N8XX", "OH", "", false},
  };
  long long points = 0;
  std::set<std::string> counted, mults;
  std::string mode = "CW";
  for (const Row& r : rows) {
    c.qsos.push_back({r.band, r.call, "599 " + r.qth, r.mode});
    if (!r.mode.empty()) mode = r.mode == "SSB" ? "PH" : r.mode;
    if (!counted.insert(r.call + " " + r.band + " " + mode).second) continue;  // a dupe
    points += mode == "CW" ? 2 : 1;
    if (r.place) mults.insert(mode + " " + r.qth);
  }
  Exported e = exportThrough(loggedWithRules(c), joined(categoryAnswers("MIXED"), {"599"}));
  ASSERT_EQ(e.run.exitCode, 0) << e.run.output << e.run.errors;
  EXPECT_EQ(claimedScore(e.cabrillo), points * 2 * static_cast<long long>(mults.size())) << e.run.output;
  EXPECT_EQ(e.run.output.find("SENT LOCATION"), std::string::npos) << e.run.output;
  EXPECT_NE(rulesQsoLines(e.cabrillo)[0].find("W8AA          599 FRAN"), std::string::npos) << e.cabrillo;
}

// IARU HF: ITU zones and member societies per band and mode, the points
// by zone and continent; the zone sent is the station's own.
TEST(RulesExport, IaruCountsZonesAndSocietiesAndSendsTheStationsZone) {
  struct Row {
    std::string band, call, exchange;
    int points;
    std::string mult;
  };
  const std::vector<Row> rows = {
      {"20", "JA1ABC", "599 45", 5, "45"},     {"20", "DL1XX", "599 28", 5, "28"},
      {"20", "VE3XYZ", "599 4", 3, "4"},       {"20", "W1XX", "599 8", 1, "8"},
      {"20", "W1AW/4", "599 ARRL", 1, "ARRL"}, {"40", "DL1XX", "599 28", 5, "28"},
      {"40", "G3ABC", "599 RSGB", 1, "RSGB"},  {"40", "K5ZZ", "599 7", 3, "7"},
  };
  RulesContest c{"IARU-HF", "CW", {"W1AW", {}}, {}};
  long long points = 0;
  std::set<std::string> mults;
  for (const Row& r : rows) {
    c.qsos.push_back({r.band, r.call, r.exchange});
    points += r.points;
    mults.insert(r.band + " " + r.mult);
  }
  Exported e = exportThrough(loggedWithRules(c), joined(categoryAnswers("CW"), {"599"}));
  ASSERT_EQ(e.run.exitCode, 0) << e.run.output << e.run.errors;
  EXPECT_EQ(claimedScore(e.cabrillo), points * static_cast<long long>(mults.size())) << e.run.output;
  EXPECT_EQ(e.run.output.find("SENT ITU ZONE"), std::string::npos) << e.run.output;
  EXPECT_NE(rulesQsoLines(e.cabrillo)[0].find("W1AW          599 8 "), std::string::npos) << e.cabrillo;
}

// What cannot be read is refused before any question, naming it.
TEST(RulesExport, ADamagedRulesFileOrAMissingCountryFileIsRefusedBeforeAnyQuestion) {
  RulesContest c{"CQ-WW-SSB", "SSB", {"W1AW", {}}, {{"20", "JA1ABC", "59 25"}}};
  MemoryDisk disk = loggedWithRules(c);
  MemoryDisk damaged = disk;
  std::string& text = damaged.files[kContestRulesFileName];
  text.replace(text.find("mult ZONE"), 9, "mulx ZONE");  // its length kept: the rules, not the set-up, are damaged
  Exported e = exportThrough(damaged, categoryAnswers("SSB"));
  EXPECT_EQ(e.run.exitCode, 1);
  // Named by the file and the line of the rules it keeps.
  const std::string shipped = std::get<contest::Rules>(contest::loadRules("CQ-WW-SSB", contest::rulesFolders(""))).text;
  std::string line = std::to_string(std::count(shipped.begin(), shipped.begin() + shipped.find("mult ZONE"), '\n') + 1);
  EXPECT_NE(e.run.output.find("QSORULES.TXT (the rules CQ-WW-SSB as set up):" + line + ": \"mulx\""), std::string::npos)
      << line << e.run.output;
  EXPECT_EQ(e.run.output.find("? "), std::string::npos) << e.run.output;

  // The country file is needed by attributes named in the points and
  // multipliers, and by the classes of a station too (VHF's W/VE).
  RulesContest vhf{"ARRL-VHF-JUN", "SSB", {"W1AW", {}}, {{"50", "K1TEO", "FN31"}, {"144", "K1TEO", "FN31"}}};
  for (const MemoryDisk& needing : {disk, loggedWithRules(vhf)}) {
    Exported missing = exportThrough(needing, categoryAnswers("SSB"), {"QSOKEEPER_CTY=/nonexistent/cty.dat"});
    EXPECT_EQ(missing.run.exitCode, 1);
    EXPECT_NE(missing.run.output.find("/nonexistent/cty.dat"), std::string::npos) << missing.run.output;
    EXPECT_NE(missing.run.output.find("INSTALL hamradio-files"), std::string::npos) << missing.run.output;
    EXPECT_EQ(missing.run.output.find("? "), std::string::npos) << missing.run.output;
  }
}

// A country file other than the one the contest was logged with may put a
// call elsewhere: said, and the export goes on.
TEST(RulesExport, ACountryFileOfAnotherVersionThanTheLoggersIsSaid) {
  RulesContest c{"CQ-WW-SSB", "SSB", {"W1AW", {}}, {{"20", "JA1ABC", "59 25"}, {"15", "DL1XX", "59 14"}}};
  MemoryDisk disk = loggedWithRules(c);
  std::string& text = disk.files[kContestRulesFileName];
  text.replace(text.find("VER20230502"), 11, "VER20991231");
  Exported e = exportThrough(disk, joined(categoryAnswers("SSB"), {"59"}));
  EXPECT_EQ(e.run.exitCode, 0) << e.run.output;
  EXPECT_NE(e.run.output.find("THE CONTEST WAS LOGGED WITH COUNTRY FILE VERSION VER20991231: ITS SCORE MAY DIFFER.\n"),
            std::string::npos)
      << e.run.output;
  EXPECT_EQ(claimedScore(e.cabrillo), 2 * 3 * 4);
}

}  // namespace
}  // namespace qso
