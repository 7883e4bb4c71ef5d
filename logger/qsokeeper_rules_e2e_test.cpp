// The built program with a contest's rules (--contest), through a pipe:
// the exchange as heard, dupes and multipliers by the sponsor's count, and
// the claimed score compared with a count the test makes from its own table.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>

#include "testsupport/program_environment.h"
#include "testsupport/child_program.h"
#include "testsupport/temp_folder.h"

namespace qso {
namespace {

using testsupport::ChildProgram;
using testsupport::ProgramRun;
using testsupport::readWholeFile;

const std::string kSystemCty = "/usr/share/hamradio-files/cty.dat";
const std::string kDupe = "**  IT'S A DUPE  **  BOO  **  HISS  **";

ProgramRun runRules(const std::string& folder, const std::vector<std::string>& arguments,
                    const std::vector<std::string>& lines, std::vector<std::string> environment = {}) {
  // The test's own settings after the removals, which they then override.
  environment.insert(environment.begin(), {"QSOKEEPER_CONTEST", "QSOKEEPER_RULES", "QSOKEEPER_CTY"});
  return ChildProgram::run(QSOKEEPER_PATH, folder, lines, programEnvironment(environment), arguments);
}

// No clock, a new contest, no hard copy, the station's call and answers;
// then the date, the sheet, the mode and the start.
std::vector<std::string> newContest(const std::string& call, const std::vector<std::string>& answers,
                                    const std::string& sheet, const std::string& mode) {
  std::vector<std::string> lines = {"N", "N", "N", call};
  lines.insert(lines.end(), answers.begin(), answers.end());
  lines.insert(lines.end(), {"11/05/26", sheet, mode, "", "2100"});
  return lines;
}

std::vector<std::string> operator+(std::vector<std::string> a, const std::vector<std::string>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// The last claimed-score line the run showed.
std::string claimedLine(const std::string& output) {
  std::size_t at = output.rfind("CLAIMED SCORE BY THE ");
  if (at == std::string::npos) return "";
  return output.substr(at, output.find('\n', at) - at);
}

std::string claimed(const std::string& name, long long points, long long mults) {
  return "CLAIMED SCORE BY THE " + name + " RULES: " + std::to_string(points * mults) + " = " + std::to_string(points) +
         " QSO POINTS X " + std::to_string(mults) + " MULTIPLIERS";
}

std::string hhmm(int minute) {
  char text[8];
  std::snprintf(text, sizeof text, "%02d%02d", (21 + minute / 60) % 24, minute % 60);
  return text;
}

// Calls the country file lists whole ("=K1ABC"), in its order: plain calls
// of the forms the logger takes.
std::vector<std::string> exactCallsOfCountryFile(std::size_t most) {
  std::string text = readWholeFile(kSystemCty);
  std::regex exact("=([A-Z]{1,2}[0-9][A-Z]{1,3})[,;]");
  std::vector<std::string> calls;
  std::set<std::string> seen;
  for (auto it = std::sregex_iterator(text.begin(), text.end(), exact); it != std::sregex_iterator(); ++it) {
    std::string call = (*it)[1];
    if (call.size() >= 4 && seen.insert(call).second) calls.push_back(call);
    if (calls.size() == most) break;
  }
  return calls;
}

TEST(QsokeeperRules, SweepstakesTakesTheExchangeAsHeardAndCountsEachStationOnce) {
  testsupport::TempFolder temp("qsokeeper-rules");
  ProgramRun run = runRules(temp.path(), {"--contest", "ARRL-SS-CW"},
                            newContest("W1XYZ", {}, "20", "CW") + std::vector<std::string>{
                                "W1AB 1 B 74 CT 2101",   // time after the section
                                "K2CD 123B74 NNJ 2102",  // serial, precedence and check run together
                                "K3EF 5 A 99 2103",      // no section: asked for by name
                                "EPA",
                                "K4GH 6 X 99 VA 2104",  // X is no precedence
                                "B",
                                "QSY 40",
                                "W1AB",  // once a contest: a dupe on another band too
                                "K2CD?",
                                "N5JK 7 M 88 STX",  // the time asked
                                "2106",
                                "SCORE",
                                "QRT",
                            "2359",
                            });
  EXPECT_EQ(run.exitCode, 0) << run.output;
  EXPECT_NE(run.output.find(" * NEW MULTIPLIER: SECTION CT *"), std::string::npos);
  EXPECT_NE(run.output.find("SECTION? "), std::string::npos);
  EXPECT_NE(run.output.find("PRECEDENCE? "), std::string::npos);
  EXPECT_NE(run.output.find("UTC? "), std::string::npos);
  EXPECT_NE(run.output.find(kDupe), std::string::npos);
  // K2CD is needed on no band at all.
  std::size_t needed = run.output.find("K2CD NEEDED ON:");
  ASSERT_NE(needed, std::string::npos);
  EXPECT_EQ(run.output.substr(needed, run.output.find("LOGGER READY", needed) - needed).find("20"), std::string::npos);
  EXPECT_EQ(claimedLine(run.output), claimed("ARRL-SS-CW", 2 * 5, 5));
  std::string log = readWholeFile(temp.path() + "/CONTSTLG");
  // Time 2101 and section CT, never time 74 or a section B.
  EXPECT_NE(log.find("2101W1AB"), std::string::npos);
  EXPECT_NE(log.find("1 B 74 - CT"), std::string::npos) << log;
  // The final report carries the same line.
  EXPECT_NE(readWholeFile(temp.path() + "/DUPELOGA").find(claimed("ARRL-SS-CW", 10, 5)), std::string::npos);
}

TEST(QsokeeperRules, SweepstakesScoreOfSomeHundredsOfQsosMatchesARecount) {
  std::vector<std::string> calls = exactCallsOfCountryFile(300);
  ASSERT_EQ(calls.size(), 300u);
  const std::vector<std::string> sections = {"CT", "EMA", "NNJ", "WPA", "OR", "SV", "STX", "NFL", "ONE", "AK", "PAC"};
  const std::vector<std::string> bands = {"20", "40", "80", "15"};
  std::vector<std::string> lines = newContest("W1XYZ", {}, "20", "CW");
  std::set<std::string> worked, sectionsWorked;
  int serial = 0;
  for (std::size_t i = 0; i < calls.size(); ++i) {
    if (i % 50 == 0) lines.push_back("QSY " + bands[(i / 50) % bands.size()]);
    const std::string& section = sections[(i * 7) % sections.size()];
    // Every ninth call is one worked before: a dupe, whatever the band.
    const std::string& call = i % 9 == 8 ? calls[i - 5] : calls[i];
    lines.push_back(call + " " + std::to_string(++serial) + " A 71 " + section + " " + hhmm(static_cast<int>(i)));
    if (worked.insert(call).second) sectionsWorked.insert(section);
    else lines.pop_back(), lines.push_back(call);  // the dupe is known from the call alone
  }
  lines.insert(lines.end(), {"SCORE", "QRT", "2359"});
  testsupport::TempFolder temp("qsokeeper-rules");
  ProgramRun run = runRules(temp.path(), {"--contest", "ARRL-SS-CW"}, lines);
  EXPECT_EQ(run.exitCode, 0) << run.output.substr(run.output.size() > 3000 ? run.output.size() - 3000 : 0);
  EXPECT_EQ(claimedLine(run.output),
            claimed("ARRL-SS-CW", 2 * static_cast<long long>(worked.size()), static_cast<long long>(sectionsWorked.size())));
}

// The test's own table: a prefix, its country, continent and CQ zone.
struct Place {
  const char* prefix;
  const char* country;
  const char* continent;
  int zone;
};
const Place kPlaces[] = {
    {"DL", "DL", "EU", 14}, {"G", "G", "EU", 14},    {"JA", "JA", "AS", 25}, {"VK2", "VK", "OC", 30},
    {"PY", "PY", "SA", 11}, {"W5", "K", "NA", 4},    {"VE3", "VE", "NA", 4}, {"ZS", "ZS", "AF", 38},
    {"LU", "LU", "SA", 13}, {"EA", "EA", "EU", 14},  {"ZL", "ZL", "OC", 32}, {"XE", "XE", "NA", 6},
    {"OH", "OH", "EU", 15}, {"K1", "K", "NA", 5},    {"HL", "HL", "AS", 25}, {"CT", "CT", "EU", 14},
};

TEST(QsokeeperRules, CqWorldWideScoreOfSomeHundredsOfQsosMatchesARecount) {
  std::string cty = readWholeFile(kSystemCty);
  const std::vector<std::string> bands = {"20", "40", "15"};
  std::vector<std::string> lines = newContest("W1XYZ", {}, "20", "CW");
  std::set<std::string> worked, mults;
  long long points = 0;
  int n = 0;
  for (int i = 0; n < 320; ++i) {
    const Place& place = kPlaces[i % std::size(kPlaces)];
    std::string call = std::string(place.prefix) + (std::isdigit(place.prefix[std::strlen(place.prefix) - 1]) ? "" : "1") +
                       std::string(1, static_cast<char>('A' + i % 26)) + std::string(1, static_cast<char>('A' + i / 26 % 26)) +
                       "Q";
    // A call the country file lists whole may be placed otherwise: not this table's.
    if (cty.find("=" + call) != std::string::npos) continue;
    if (n % 100 == 0) lines.push_back("QSY " + bands[static_cast<std::size_t>(n / 100) % bands.size()]);
    const std::string& band = bands[static_cast<std::size_t>(n / 100) % bands.size()];
    ++n;
    lines.push_back(call + " 599 " + std::to_string(place.zone) + " " + hhmm(n));
    if (!worked.insert(band + " " + call).second) continue;
    std::string continent = place.continent, country = place.country;
    points += country == "K" ? 0 : continent != "NA" ? 3 : 2;
    mults.insert(band + " ZONE " + std::to_string(place.zone));
    mults.insert(band + " COUNTRY " + country);
  }
  lines.insert(lines.end(), {"SCORE", "QRT", "2359"});
  testsupport::TempFolder temp("qsokeeper-rules");
  ProgramRun run = runRules(temp.path(), {"--contest", "CQ-WW-CW"}, lines);
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(claimedLine(run.output), claimed("CQ-WW-CW", points, static_cast<long long>(mults.size())));
}

TEST(QsokeeperRules, FieldDayCountsPerBandAndModeWithItsPowerAndBonus) {
  testsupport::TempFolder temp("qsokeeper-rules");
  ProgramRun run = runRules(temp.path(), {"--contest", "ARRL-FD"},
                            newContest("W1XYZ", {"2", "150"}, "20CW", "CW") + std::vector<std::string>{
                                "K2CD 3A NNJ 1801",
                                "K3EF 1D EPA 1802",
                                "K3EF",  // a dupe on this band and mode
                                "K4GH 2Z VA 1803",  // no class 2Z
                                "2B",
                                "QSY 20PH",
                                "K3EF 1D EPA 1804",  // another mode: no dupe
                                "SCORE",
                                "QRT",
                            "2359",
                            });
  EXPECT_EQ(run.exitCode, 0) << run.output;
  EXPECT_NE(run.output.find("CLASS? "), std::string::npos);
  EXPECT_NE(run.output.find(kDupe), std::string::npos);
  // CW counts two, phone one; twice the points, and the bonus.
  EXPECT_EQ(claimedLine(run.output), "CLAIMED SCORE BY THE ARRL-FD RULES: " + std::to_string((3 * 2 + 1) * 2 + 150) +
                                         " = 7 QSO POINTS X 2 POWER + 150 BONUS");
}

TEST(QsokeeperRules, ArrlDxIsScoredFromEitherSide) {
  struct Side {
    std::string call;
    std::vector<std::string> qsos;
    std::string line;
  };
  const Side sides[] = {
      // W/VE: DX stations count, by DXCC entity per band; KH6 and KL7 are DX.
      {"W1XYZ",
       {"DL1ABC 599 100 2101", "KH6ABC 599 KW 2102", "KL7ABC 599 100 2103", "VE3ABC 599 ON 2104", "DL2ABC 599 5 2105"},
       claimed("ARRL-DX-CW", 4 * 3, 3)},
      // DX: W/VE stations count, by state and province.
      {"DL1XYZ", {"W1ABC 599 CT 2101", "K2ABC 599 NY 2102", "VE3ABC 599 ON 2103", "G3ABC 599 ON 2104"},
       claimed("ARRL-DX-CW", 3 * 3, 3)},
  };
  for (const Side& side : sides) {
    testsupport::TempFolder temp("qsokeeper-rules");
    ProgramRun run = runRules(temp.path(), {"--contest", "ARRL-DX-CW"},
                              newContest(side.call, {}, "20", "CW") + side.qsos + std::vector<std::string>{"SCORE", "QRT", "2359"});
    EXPECT_EQ(claimedLine(run.output), side.line) << side.call << run.output.substr(run.output.size() - 2500);
  }
}

TEST(QsokeeperRules, XAndEditMoveTheCountWithThem) {
  testsupport::TempFolder temp("qsokeeper-rules");
  ProgramRun run = runRules(temp.path(), {"--contest", "ARRL-SS-CW"},
                            newContest("W1XYZ", {}, "20", "CW") + std::vector<std::string>{
                                "W1AB 1 B 74 CT 2101",
                                "K2CD 2 B 74 NNJ 2102",
                                "K3EF 3 B 74 EPA 2103",
                                "X",        // EPA goes with it
                                "K3EF",     // no dupe once taken back
                                "3 B 74 EMA 2104",
                                "EDIT 2",   // NNJ becomes CT: one multiplier fewer
                                "Y", "", "", "", "", "", "", "", "", "CT", "Y",
                                "SCORE",
                                "QRT",
                                "2359",
                            });
  EXPECT_EQ(run.output.find(kDupe), std::string::npos);
  EXPECT_EQ(claimedLine(run.output), claimed("ARRL-SS-CW", 2 * 3, 2)) << run.output.substr(run.output.size() - 3000);
}

// The whole line of TEXT that starts with START, the last one; empty when none does.
std::string lineStarting(const std::string& text, const std::string& start) {
  for (std::size_t at = text.size(); (at = text.rfind(start, at)) != std::string::npos; --at) {
    if (at == 0 || text[at - 1] == '\n') {
      std::size_t end = text.find_first_of("\r\n", at);
      return text.substr(at, end == std::string::npos ? std::string::npos : end - at);
    }
    if (at == 0) break;
  }
  return "";
}

TEST(QsokeeperRules, ScoreAndTheFinalReportShowTheRulesFiguresSheetBySheet) {
  struct Case {
    std::string contest;
    std::vector<std::string> answers;
    std::string sheet;
    std::vector<std::string> qsos;
    std::vector<std::string> lines;  // the same in SCORE's table and the report's
    std::string score;               // SCORE's own line
    std::string box;                 // the report's boxed line
  };
  const Case cases[] = {
      // Points differ on 20 (3, 2 and 0): no one figure per QSO there.
      {"CQ-WW-CW",
       {},
       "20",
       {"DL1ABC 599 14 2101", "VE3ABC 599 4 2102", "K5ABC 599 4 2103", "QSY 40", "DL1ABC 599 14 2104"},
       {"40         1        3      3         2 ", "20         3               5         5 ",
        "80         0               0         0 ", "TOTAL      4               8         7 "},
       "         SCORE = 56 ",
       "SCORE = 8 X 7           *  56     *"},
      // Sheets by band and mode; no multipliers in the formula, the power
      // and the bonus in the box.
      {"ARRL-FD",
       {"2", "150"},
       "20CW",
       {"K2CD 3A NNJ 1801", "K3EF 1D EPA 1802", "QSY 20PH", "K3EF 1D EPA 1804"},
       {"20CW       2        2      4 ", "20PH       1        1      1 ", "40CW       0               0 ",
        "TOTAL      3               5 "},
       "         SCORE = 160 ",
       "SCORE = 5 X 2 + 150     *  160    *"},
  };
  for (const Case& c : cases) {
    testsupport::TempFolder temp("qsokeeper-rules");
    // With hard copy, whose end prints the table too.
    std::vector<std::string> lines = newContest("W1XYZ", c.answers, c.sheet, "CW");
    lines[2] = "Y";
    lines.insert(lines.begin() + 3, "");
    ProgramRun run = runRules(temp.path(), {"--contest", c.contest},
                              lines + c.qsos + std::vector<std::string>{"SCORE", "QRT", "2359"});
    ASSERT_EQ(run.exitCode, 0) << run.output;
    std::string report = readWholeFile(temp.path() + "/DUPELOGA");
    std::string hardCopy = readWholeFile(temp.path() + "/HARDCOPY");
    for (const std::string& line : c.lines) {
      std::string start = line.substr(0, line.find(' '));
      EXPECT_EQ(lineStarting(run.output, start), line) << c.contest;
      EXPECT_EQ(lineStarting(report, start), line) << c.contest;
      EXPECT_EQ(lineStarting(hardCopy, start), line) << c.contest;
    }
    EXPECT_EQ(lineStarting(run.output, "         SCORE ="), c.score) << c.contest;
    EXPECT_EQ(lineStarting(report, "SCORE ="), c.box) << c.contest;
    EXPECT_EQ(lineStarting(hardCopy, "SCORE ="), "SCORE = " + c.score.substr(c.score.find('=') + 1)) << c.contest;
  }
}

// Found typing a CQ WW session: QSY and STAT showed the plain set-up's
// " SECTIONS WORKED=  0" however many zones and countries were worked.
TEST(QsokeeperRules, QsyAndStatShowTheMultipliersThatCountOnTheSheet) {
  testsupport::TempFolder temp("qsokeeper-rules");
  ProgramRun run = runRules(temp.path(), {"--contest", "CQ-WW-CW"},
                            newContest("W1XYZ", {}, "20", "CW") + std::vector<std::string>{
                                "DL1ABC 599 14 2101", "K5ABC 599 4 2102", "QSY 40", "JA1ABC 599 25 2103",
                                "QSY 20", "STAT", "QRT", "2359"});
  ASSERT_EQ(run.exitCode, 0) << run.output;
  // Back on 20, after 40's QSO.
  std::size_t back = run.output.find("BAND= 20", run.output.find("NEW MULTIPLIER: ZONE 25"));
  ASSERT_NE(back, std::string::npos);
  const std::string status = " MULTIPLIERS WORKED=  4   CONTACTS=  2 \n";
  std::size_t qsy = run.output.find(status, back);
  ASSERT_NE(qsy, std::string::npos) << run.output.substr(back, 400);
  // QSY shows the count alone; STAT the list too, 40's zone 25 not on it.
  EXPECT_NE(run.output.find(status + "\n------ MULTIPLIERS WORKED ------\n"
                            "ZONE 4          ZONE 14         COUNTRY K       COUNTRY DL\n",
                            qsy + status.size()),
            std::string::npos)
      << run.output.substr(qsy, 600);
  EXPECT_EQ(run.output.find("SECTIONS WORKED"), std::string::npos);
}

TEST(QsokeeperRules, EditAsksTheExchangesFieldsByNameAndMovesTheCount) {
  testsupport::TempFolder temp("qsokeeper-rules");
  ProgramRun run = runRules(temp.path(), {"--contest", "ARRL-SS-CW"},
                            newContest("W1XYZ", {}, "20", "CW") + std::vector<std::string>{
                                "W1AB 1 B 74 CT 2101",
                                "K2CD 2 A 71 NNJ 2102",
                                "K3EF 3 A 71 EPA 2103",
                                // date, time, call, band, mode, then serial,
                                // precedence (Z is none: asked again), check, section
                                "EDIT 2", "Y", "", "", "", "", "", "", "Z", "", "CT", "B", "Y",
                                "EDIT 1", "Y", "", "", "K2CD", "", "", "", "", "", "", "Y",  // once a contest: a dupe
                                "EDIT 3", "Y", "", "", "", "40", "", "", "", "", "", "Y",    // to another band
                                "EDIT 3", "Y", "", "", "*", "", "", "", "", "", "", "Y",     // deleted
                                "SCORE",
                                "EDIT 3", "Y", "", "", "K3EF", "", "", "", "", "", "", "Y",  // and back, its fields kept
                                "SCORE",
                                "QRT",
                                "2359",
                            });
  ASSERT_EQ(run.exitCode, 0) << run.output;
  std::size_t first = run.output.find("CHANGE THIS RECORD");
  std::string edits = run.output.substr(first, run.output.find("SCORE SUMMARY") - first);
  // Nothing the rules decide is asked: no multiplier, new or not.
  EXPECT_EQ(edits.find("MULTIPLIER"), std::string::npos) << edits;
  EXPECT_EQ(edits.find("M'PLIER"), std::string::npos) << edits;
  // The record shown by the rules' fields, a long name pushing its value on.
  EXPECT_NE(run.output.find("    CALL:    K2CD\n    BAND:    20\n    MODE:    CW\n    SERIAL:  2\n"
                            "    PRECEDENCE: A\n    CHECK:   71\n    SECTION: NNJ\n\nCHANGE THIS RECORD (Y/N) ? "),
            std::string::npos)
      << run.output;
  EXPECT_NE(edits.find("PRECEDENCE? "), std::string::npos);
  EXPECT_NE(edits.find(kDupe), std::string::npos);
  // CT twice and EPA: two sections; QSO 3 now counts on 40.
  EXPECT_EQ(lineStarting(run.output, "20 "), "20         2        2      4         1 ");
  EXPECT_EQ(lineStarting(run.output, "40 "), "40         1        2      2         1 ");
  EXPECT_NE(run.output.find(claimed("ARRL-SS-CW", 4, 1) + "\n"), std::string::npos);
  EXPECT_EQ(claimedLine(run.output), claimed("ARRL-SS-CW", 6, 2));
  std::string log = readWholeFile(temp.path() + "/CONTSTLG");
  EXPECT_NE(log.find("2102K2CD      20   CW   2 B 71 - CT"), std::string::npos) << log;
  EXPECT_NE(log.find("W1AB"), std::string::npos);  // the dupe edit left it
  // The companion as the entry line writes it: a resume counts the same.
  ProgramRun again = runRules(temp.path(), {}, {"N", "R", "11/05/26", "20", "CW", "", "2200", "SCORE", "QRT", "2359"});
  EXPECT_EQ(claimedLine(again.output), claimed("ARRL-SS-CW", 6, 2)) << again.output;
}

// The dupe table packs a portable call as the home call; the rules weigh
// the whole call as logged, on their own sheets.
TEST(QsokeeperRules, APortableStationIsNoDupeOfItsHomeCall) {
  struct Case {
    std::string contest;
    std::vector<std::string> exchanges;  // for N8BJQ, N8BJQ/KH9, PA/N8BJQ
    std::string line;
  };
  const Case cases[] = {
      // W8, Wake and the Netherlands: 1 + 3 + 3 points, three prefixes.
      {"CQ-WPX-CW", {"599 1", "599 2", "599 3"}, claimed("CQ-WPX-CW", 7, 3)},
      // 0 + 3 + 3 points; zones 4, 31, 14 and countries K, KH9, PA.
      {"CQ-WW-CW", {"599 4", "599 31", "599 14"}, claimed("CQ-WW-CW", 6, 6)},
  };
  for (const Case& c : cases) {
    testsupport::TempFolder temp("qsokeeper-rules");
    ProgramRun run = runRules(temp.path(), {"--contest", c.contest},
                              newContest("W1XYZ", {}, "20", "CW") + std::vector<std::string>{
                                  "N8BJQ " + c.exchanges[0] + " 2101",
                                  "N8BJQ/KH9 " + c.exchanges[1] + " 2102",
                                  "PA/N8BJQ " + c.exchanges[2] + " 2103",
                                  "X",  // the last one taken back, and logged again
                                  "PA/N8BJQ " + c.exchanges[2] + " 2104",
                                  "QRT",
                                  "2359",
                              });
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(run.output.find(kDupe), std::string::npos) << c.contest << run.output;
    EXPECT_NE(run.output.find(" DELETED"), std::string::npos);
    EXPECT_EQ(claimedLine(run.output), c.line);
    // Resumed: each whole call is a dupe on its band, and the count holds.
    for (const char* call : {"N8BJQ", "N8BJQ/KH9", "PA/N8BJQ"}) {
      ProgramRun again = runRules(temp.path(), {}, {"N", "R", "11/05/26", "20", "CW", "", "2200", call, "SCORE", "QRT", "2359"});
      EXPECT_NE(again.output.find(kDupe), std::string::npos) << c.contest << " " << call;
      EXPECT_EQ(claimedLine(again.output), c.line) << c.contest << " " << call;
    }
  }
}

TEST(QsokeeperRules, WpxCountsPortablePrefixesOncePerContest) {
  testsupport::TempFolder temp("qsokeeper-rules");
  ProgramRun run = runRules(temp.path(), {"--contest", "CQ-WPX-CW"},
                            newContest("W1XYZ", {}, "20", "CW") + std::vector<std::string>{
                                "DL1ABC 599 1 2101",     // another continent: 3, DL1
                                "W8ABC 599 2 2102",      // this country: 1, W8
                                "VE3ABC 599 3 2103",     // North America: 2, VE3
                                "N8BJQ/KH9 599 4 2104",  // Wake: 3, KH9
                                "PA/K8ABC 599 5 2105",    // the Netherlands: 3, PA0
                                "K1TEO/8 599 6 2106",    // 1, K8
                                "QSY 40",
                                "DL1ABC 599 7 2107",  // a low band: 6, DL1 again
                                "SCORE",
                                "QRT",
                                "2359",
                            });
  EXPECT_NE(run.output.find(" * NEW MULTIPLIER: PREFIX PA0 *"), std::string::npos) << run.output;
  EXPECT_EQ(claimedLine(run.output), claimed("CQ-WPX-CW", 3 + 1 + 2 + 3 + 3 + 1 + 6, 6));
}

TEST(QsokeeperRules, AQsoPartyIsScoredFromInsideAndOutsideTheState) {
  struct Side {
    std::string call;
    std::vector<std::string> answers;
    std::vector<std::string> qsos;
    std::string line;
  };
  const Side sides[] = {
      // In Ohio: counties, states and provinces count, per mode; Ohio does not.
      {"W8XYZ",
       {"Y", "FRAN", "1"},
       {"W8ABC 599 ADAM 2101", "K1ABC 599 CT 2102", "DL1ABC 599 DX 2103", "W8DEF 599 OH 2104", "QSY 20PH",
        "W8ABC 59 ADAM 2105"},
       "CLAIMED SCORE BY THE OH-QSO-PARTY RULES: 27 = 9 QSO POINTS X 1 POWER X 3 MULTIPLIERS"},
      // Outside: Ohio's counties only.
      {"K1XYZ",
       {"N", "2"},
       {"W8ABC 599 ADAM 2101", "W8DEF 599 BUTL 2102", "W8GHI 599 ADAM 2103"},
       "CLAIMED SCORE BY THE OH-QSO-PARTY RULES: 24 = 6 QSO POINTS X 2 POWER X 2 MULTIPLIERS"},
  };
  for (const Side& side : sides) {
    testsupport::TempFolder temp("qsokeeper-rules");
    ProgramRun run = runRules(temp.path(), {"--contest", "OH-QSO-PARTY"},
                              newContest(side.call, side.answers, "20CW", "CW") + side.qsos +
                                  std::vector<std::string>{"SCORE", "QRT", "2359"});
    EXPECT_EQ(claimedLine(run.output), side.line) << side.call << run.output.substr(run.output.size() - 2500);
  }
}

TEST(QsokeeperRules, AResumeKeepsTheRulesItWasSetUpWith) {
  testsupport::TempFolder temp("qsokeeper-rules");
  ProgramRun first = runRules(temp.path(), {"--contest", "ARRL-SS-CW"},
                              newContest("W1XYZ", {}, "20", "CW") + std::vector<std::string>{"W1AB 1 B 74 CT 2101", "QRT", "2102"});
  ASSERT_EQ(first.exitCode, 0);
  const std::vector<std::string> resume = {"N", "R", "11/05/26", "40", "CW", "", "2200", "W1AB", "K2CD 2 A 71 NNJ 2201",
                                           "SCORE", "QRT", "2359"};
  // Without --contest, and with the same name: the kept rules, and W1AB still worked.
  for (const std::vector<std::string>& arguments :
       {std::vector<std::string>{}, std::vector<std::string>{"--contest", "arrl-ss-cw"}}) {
    std::filesystem::path copy = temp.path() + "/again";
    std::filesystem::remove_all(copy);
    std::filesystem::create_directory(copy);
    for (const auto& file : std::filesystem::directory_iterator(temp.path()))
      if (file.is_regular_file() && file.path().filename() != "QSOKEEPER.LOCK")
        std::filesystem::copy_file(file.path(), copy / file.path().filename());
    ProgramRun again = runRules(copy.string(), arguments, resume);
    EXPECT_EQ(again.exitCode, 0) << again.output;
    EXPECT_NE(again.output.find(kDupe), std::string::npos);
    EXPECT_EQ(claimedLine(again.output), claimed("ARRL-SS-CW", 4, 2));
  }
  // Another contest's name is refused, naming both.
  ProgramRun other = runRules(temp.path(), {"--contest", "CQ-WW-CW"}, resume);
  EXPECT_NE(other.exitCode, 0);
  EXPECT_NE(other.output.find("THIS CONTEST WAS SET UP AS ARRL-SS-CW, NOT CQ-WW-CW"), std::string::npos) << other.output;
  // Rules kept that no longer read: the file and its line, and nothing scored by a guess.
  std::string kept = readWholeFile(temp.path() + "/QSORULES.TXT");
  std::size_t points = kept.find("points 2");
  ASSERT_NE(points, std::string::npos);
  std::ofstream(temp.path() + "/QSORULES.TXT") << kept.replace(points, 8, "points x");
  ProgramRun damaged = runRules(temp.path(), {}, resume);
  EXPECT_EQ(damaged.exitCode, 1);
  // The line within the rules' text, which follows the "rules NAME LINES" line.
  std::size_t rulesStart = kept.find('\n', kept.find("\nrules ") + 1) + 1;
  std::string line = std::to_string(std::count(kept.begin() + static_cast<long>(rulesStart),
                                               kept.begin() + static_cast<long>(points), '\n') + 1);
  EXPECT_NE(damaged.output.find("QSORULES.TXT (the rules ARRL-SS-CW as set up):" + line + ":"), std::string::npos)
      << damaged.output;
}

TEST(QsokeeperRules, RefusesWhatItCannotScoreBy) {
  testsupport::TempFolder temp("qsokeeper-rules");
  // An unknown name: exit 2 and the list, before anything is asked.
  ProgramRun unknown = runRules(temp.path(), {"--contest", "NO-SUCH-TEST"}, {"N"});
  EXPECT_EQ(unknown.exitCode, 2);
  EXPECT_NE(unknown.errors.find("NO-SUCH-TEST"), std::string::npos);
  EXPECT_NE(unknown.errors.find("  CQ-WW-CW\n"), std::string::npos);
  EXPECT_EQ(unknown.output.find("CLOCK"), std::string::npos);
  // The same name from the variable; "list" lists them.
  ProgramRun listed = runRules(temp.path(), {}, {}, {"QSOKEEPER_CONTEST=list"});
  EXPECT_EQ(listed.exitCode, 0);
  EXPECT_NE(listed.output.find("  ARRL-SS-CW\n"), std::string::npos);
  // A rules file of the user's own that does not parse: its file and line.
  std::ofstream(temp.path() + "/CQ-WW-CW.rules") << "contest CQ-WW-CW\nbands 20\nmodes CW\npoints lots\n";
  ProgramRun broken = runRules(temp.path(), {"--contest", "CQ-WW-CW"}, {"N"});
  EXPECT_EQ(broken.exitCode, 2);
  EXPECT_NE(broken.errors.find("CQ-WW-CW.rules:4"), std::string::npos) << broken.errors;
  std::filesystem::remove(temp.path() + "/CQ-WW-CW.rules");
  // A country file missing, or not one: its path and what to install.
  for (const std::string& cty : {temp.path() + "/none.dat", temp.path() + "/bad.dat"}) {
    std::ofstream(temp.path() + "/bad.dat") << "not a country file\n";
    ProgramRun run = runRules(temp.path(), {"--contest", "CQ-WW-CW"}, {"N", "N", "N"}, {"QSOKEEPER_CTY=" + cty});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.output.find(cty), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("hamradio-files"), std::string::npos);
  }
}

// Rules that never look a call up neither read nor need the country file:
// a damaged one named by QSOKEEPER_CTY is not even opened, at set-up or
// at resume, and the start says no country file's version.
TEST(QsokeeperRules, ContestsThatLookNoCallUpRunWithoutTheCountryFile) {
  struct Case {
    std::string name, call;
    std::vector<std::string> answers;
    std::string sheet, qso, line;
  };
  const Case cases[] = {
      {"ARRL-SS-CW", "W1AW", {}, "20", "K1ABC 1 B 74 CT 2101", claimed("ARRL-SS-CW", 2, 1)},
      {"ARRL-FD", "W1AW", {"2", "100"}, "20CW", "K1ABC 3A CT 2101",
       "CLAIMED SCORE BY THE ARRL-FD RULES: 104 = 2 QSO POINTS X 2 POWER + 100 BONUS"},
  };
  for (const Case& c : cases) {
    testsupport::TempFolder temp("qsokeeper-rules");
    std::ofstream(temp.path() + "/bad.dat") << "not a country file\n";
    std::vector<std::string> env = {"QSOKEEPER_CTY=" + temp.path() + "/bad.dat"};
    ProgramRun run = runRules(temp.path(), {"--contest", c.name},
                              newContest(c.call, c.answers, c.sheet, "CW") +
                                  std::vector<std::string>{c.qso, "SCORE", "QRT", "2359"},
                              env);
    EXPECT_EQ(run.exitCode, 0) << c.name << run.output;
    EXPECT_EQ(claimedLine(run.output), c.line) << c.name << run.output;
    EXPECT_EQ(run.output.find("COUNTRY FILE"), std::string::npos) << c.name << run.output;
    ProgramRun resumed = runRules(temp.path(), {}, {"N", "R", "11/05/26", c.sheet, "CW", "", "2200", "SCORE", "QRT", "2359"}, env);
    EXPECT_EQ(resumed.exitCode, 0) << c.name << resumed.output;
    EXPECT_EQ(claimedLine(resumed.output), c.line) << c.name << resumed.output;
  }
}

// NAQP: a station outside North America sends its name alone; the time
// typed after it is the QSO's time, not its location (UTC? was asked, and
// took the next QSO's line for an answer).
TEST(QsokeeperRules, NaqpTakesATimeAfterANameAloneAsTheTime) {
  testsupport::TempFolder temp("qsokeeper-rules");
  ProgramRun run = runRules(temp.path(), {"--contest", "NAQP-CW"},
                            newContest("W1AW", {}, "20", "CW") +
                                std::vector<std::string>{"DL1ABC HANS 2101", "K3AX BOB MD 2102", "SCORE", "QRT", "2359"});
  // The QSO's own question, not the start's or the end's "ENTER THE TIME IN UTC?".
  for (std::size_t at = 0; (at = run.output.find("UTC?", at)) != std::string::npos; ++at)
    EXPECT_EQ(run.output.compare(at >= 3 ? at - 3 : 0, 3, "IN "), 0) << run.output;
  EXPECT_EQ(claimedLine(run.output), claimed("NAQP-CW", 2, 1)) << run.output;
}

// The operator's guide names every contest the program knows: a name it
// leaves out is a contest no one sets up by its rules.
TEST(QsokeeperRules, TheGuideNamesEveryContestOfTheList) {
  testsupport::TempFolder temp("qsokeeper-rules");
  ProgramRun listed = runRules(temp.path(), {"--contest", "list"}, {});
  ASSERT_EQ(listed.exitCode, 0);
  std::vector<std::string> names;
  for (std::size_t at = 0; (at = listed.output.find("  ", at)) != std::string::npos;) {
    std::size_t end = listed.output.find('\n', at);
    names.push_back(listed.output.substr(at + 2, end - at - 2));
    at = end;
  }
  ASSERT_GE(names.size(), 2u) << listed.output;
  const std::string readme = readWholeFile(QSOKEEPER_README);
  const std::string manual = readWholeFile(QSOKEEPER_MANUAL);
  for (const std::string& name : names) {
    EXPECT_NE(readme.find("`" + name + "`"), std::string::npos) << name;
    EXPECT_NE(manual.find("*" + name + "*"), std::string::npos) << name;
  }
}

}  // namespace
}  // namespace qso
