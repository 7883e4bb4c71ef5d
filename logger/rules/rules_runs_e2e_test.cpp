// Every shipped contest, from each of its sides, run through the built
// programs: a few hundred QSOs piped into qsokeeper --contest with calls
// the packaged cty.dat places as the test's own table does, bands and
// modes changed as an operator changes them, dupes typed, one QSO taken
// back by X and one exchange mended by EDIT; the claimed score of SCORE, of
// the final report and of qsoexport's CLAIMED-SCORE each compared with
// the case's plain re-count of the sponsor's rules.
#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <optional>
#include <random>
#include <regex>
#include <set>

#include "contest/testing/shipped_contest_cases.h"
#include "testsupport/child_program.h"
#include "testsupport/program_environment.h"
#include "testsupport/temp_folder.h"

namespace qso {
namespace {

using contest::testing::ContestCase;
using contest::testing::Logged;
using contest::testing::Op;
using testsupport::readWholeFile;

const std::string kSystemCty = "/usr/share/hamradio-files/cty.dat";

// Whether the country file lists CALL whole ("=CALL"), and so may place it
// otherwise than its prefix: such calls are not the table's.
bool listedWhole(const std::string& cty, const std::string& call) {
  for (std::size_t at = 0; (at = cty.find("=" + call, at)) != std::string::npos; ++at) {
    char next = at + 1 + call.size() < cty.size() ? cty[at + 1 + call.size()] : ';';
    if (!std::isalnum(static_cast<unsigned char>(next)) && next != '/') return true;
  }
  return false;
}

// The mode as the operator types it to the logger.
std::string loggerMode(const std::string& mode) {
  if (mode == "PH") return "SSB";
  if (mode == "RY") return "RY";  // the logger's mode is 3 characters at most
  if (mode == "DG") return "FT8";
  return mode;
}

std::string hhmm(int minute) {
  char text[8];
  std::snprintf(text, sizeof text, "%02d%02d", (21 + minute / 60) % 24, minute % 60);
  return text;
}

// What the logger is given, and what it should log.
struct Script {
  std::vector<std::string> lines;
  std::vector<Logged> logged;  // as the log holds it at the end, EDIT's change made
  std::deque<Op> edited;       // the station as EDIT made it (Logged points at it)
};

Script scriptOf(const ContestCase& c, const std::string& cty) {
  std::vector<const Op*> ops;
  for (const Op& op : contest::testing::allOps())
    if (op.call != c.myCall && c.works(op) && !listedWhole(cty, op.call)) ops.push_back(&op);
  Script s;
  std::mt19937 random(11);
  auto pick = [&](std::size_t n) { return static_cast<std::size_t>(random() % n); };
  auto sheetOf = [&](const std::string& band, const std::string& mode) { return c.sheetsByMode ? band + mode : band; };

  // Twelve runs of 25 entries, each on a band and mode of its own.
  std::vector<std::pair<std::string, std::string>> runs;
  for (int r = 0; r < 12; ++r) runs.emplace_back(c.bands[pick(c.bands.size())], c.modes[pick(c.modes.size())]);
  s.lines = {"N", "N", "N", c.myCall};
  for (const auto& [key, answer] : c.answers) s.lines.push_back(answer);
  s.lines.push_back("11/05/26");
  bool oneSheet = c.bands.size() == 1 && !c.sheetsByMode;
  if (!oneSheet) s.lines.push_back(sheetOf(runs[0].first, runs[0].second));
  s.lines.insert(s.lines.end(), {loggerMode(runs[0].second), "", "2100"});

  std::set<std::string> keys;
  int minute = 0, typed = 0;
  bool tookBack = false;
  std::string sheet = sheetOf(runs[0].first, runs[0].second), mode = runs[0].second;
  for (const auto& [band, runMode] : runs) {
    if (sheetOf(band, runMode) != sheet) s.lines.push_back("QSY " + (sheet = sheetOf(band, runMode)));
    if (runMode != mode) s.lines.push_back("MODE " + loggerMode(mode = runMode));
    for (int entry = 0; entry < 25; ++entry) {
      // Mostly a station not yet worked here; every tenth entry one that is.
      const Op* op = ops[pick(ops.size())];
      bool wantDupe = entry % 10 == 9 && !s.logged.empty();
      for (int tries = 0; tries < 50 && (keys.count(c.dupe({op, band, mode})) > 0) != wantDupe; ++tries)
        op = wantDupe ? s.logged[pick(s.logged.size())].op : ops[pick(ops.size())];
      Logged q{op, band, mode};
      std::string exchange = c.typed(*op, mode, ++typed);
      std::string time = hhmm(++minute);
      if (keys.count(c.dupe(q))) {
        // A dupe, told before the exchange: typed alone or whole.
        s.lines.push_back(entry % 2 ? op->call : op->call + " " + exchange + " " + time);
        continue;
      }
      s.lines.push_back(op->call + " " + exchange + " " + time);
      keys.insert(c.dupe(q));
      s.logged.push_back(q);
      // Once, the QSO just logged is taken back: its station is new again.
      if (s.logged.size() == 60 && !tookBack) {
        tookBack = true;
        s.lines.push_back("X");
        keys.erase(c.dupe(s.logged.back()));
        s.logged.pop_back();
      }
    }
  }
  // An exchange mended: a W/VE station's last field (its whole exchange
  // typed, so that the last word is that field) was what another station
  // of its country sends, the other fields the same, so that the count
  // moves; EDIT asks the date, time, call, band and mode, then each field
  // by name.
  auto lastWord = [](const std::string& text) { return text.substr(text.rfind(' ') + 1); };
  auto headWords = [](const std::string& text) {
    std::size_t blank = text.rfind(' ');
    return blank == std::string::npos ? std::string() : text.substr(0, blank);
  };
  for (std::size_t target = 9; target < s.logged.size(); ++target) {
    const Logged& q = s.logged[target];
    if (!q.op->wve()) continue;
    const long long unmended = c.recount(s.logged);
    const std::string before = c.typed(*q.op, q.mode, 1);
    std::optional<Op> found;
    for (const Op* o : ops) {
      if (o->country != q.op->country) continue;
      Op mended = *o;
      mended.call = q.op->call, mended.wpx = q.op->wpx, mended.name = q.op->name;
      std::string after = c.typed(mended, q.mode, 1);
      if (headWords(after) != headWords(before) || lastWord(after) == lastWord(before)) continue;
      std::vector<Logged> log = s.logged;
      log[target].op = &mended;
      if (c.recount(log) != unmended) {
        found = mended;
        break;
      }
    }
    if (!found) continue;
    s.lines.insert(s.lines.end(), {"EDIT " + std::to_string(target + 1), "Y", "", "", "", "", ""});
    s.lines.insert(s.lines.end(), static_cast<std::size_t>(c.fields - 1), "");
    s.lines.insert(s.lines.end(), {lastWord(c.typed(*found, q.mode, 1)), "Y"});
    s.edited.push_back(*found);
    s.logged[target].op = &s.edited.back();
    break;
  }
  s.lines.insert(s.lines.end(), {"SCORE", "QRT", hhmm(++minute)});
  return s;
}

// Every claimed score the run showed, in order.
std::vector<long long> claimedScores(const std::string& text, const std::string& name) {
  std::vector<long long> scores;
  std::regex line("CLAIMED SCORE BY THE " + name + " RULES: (-?[0-9]+) ");
  for (auto it = std::sregex_iterator(text.begin(), text.end(), line); it != std::sregex_iterator(); ++it)
    scores.push_back(std::stoll((*it)[1]));
  return scores;
}

// qsoexport in FOLDER, each question answered as this station's operator
// would; the screen, or the question it had no answer to.
std::string exportFolder(const std::string& folder, const ContestCase& c, std::string* fault) {
  testsupport::ChildProgram program(QSOEXPORT_PATH, folder, programEnvironment());
  std::string modeCategory = c.modes.size() > 1   ? "MIXED"
                             : c.modes[0] == "CW" ? "CW"
                             : c.modes[0] == "PH" ? "SSB"
                             : c.modes[0] == "RY" ? "RTTY"
                                                  : "DIGI";
  // By a word of the question: the first that it holds.
  const std::vector<std::pair<std::string, std::string>> answers = {
      {"OPERATOR (", "SINGLE-OP"},
      {"ASSISTED (", "NON-ASSISTED"},
      {"BAND CATEGORY", "ALL"},
      {"MODE CATEGORY", modeCategory},
      {"POWER (", "LOW"},
      {"STATION (", "FIXED"},
      {"TRANSMITTERS (", "ONE"},
      {"EMPTY", ""},
      {"SENT NR", "#"},
      {"SENT SERIAL", "#"},
      {"SENT PRECEDENCE", "A"},
      {"SENT CHECK", "74"},
      {"SENT CK", "74"},
      {"SENT CLASS", c.contest == std::string("WFD") ? "2O" : "2A"},
      {"SENT CATEGORY", c.contest == std::string("WFD") ? "2O" : "2A"},
      {"SENT RST", "599"},
      {"SENT REPORT", "599"},
      {"SENT NAME", "PAT"},
      {"SENT GRID", "FN31"},
      {"SENT POWER", "100"},
      {"SENT ZONE", "5"},
      {"SENT", c.myCall == "DL1ABC" ? "100" : "CT"},
      // Field Day's satellite sheets are on the band of the uplink, which
      // only the operator knows: 70 cm, a band the case logs nothing else on.
      {"WHICH BAND IS LOG SHEET SAT", "70CM"}};
  std::size_t seen = 0;
  std::string asked;
  int again = 0;
  while (program.waitFor("? ", 30)) {
    std::string question = program.output().substr(seen);
    seen = program.output().size();
    // The question itself: after the last line's end.
    question = question.substr(question.find_last_of('\n') == std::string::npos ? 0 : question.find_last_of('\n') + 1);
    if (question == asked && ++again > 2) {
      *fault = "ASKED AGAIN: " + question;
      break;
    }
    if (question != asked) again = 0;
    asked = question;
    std::string answer;
    bool known = false;
    for (const auto& [word, value] : answers)
      if (question.find(word) != std::string::npos) {
        answer = value;
        known = true;
        break;
      }
    if (!known) {
      *fault += "NO ANSWER TO: " + question;
      break;
    }
    program.send(answer);
  }
  program.finish();
  return program.output();
}

long long claimedScoreOfCabrillo(const std::string& folder) {
  for (const auto& entry : std::filesystem::directory_iterator(folder))
    if (entry.path().extension() == ".LOG") {
      std::smatch found;
      std::string log = readWholeFile(entry.path().string());
      static const std::regex claimed("\r\nCLAIMED-SCORE: ([0-9]+)\r\n");
      if (std::regex_search(log, found, claimed)) return std::stoll(found[1]);
    }
  return -1;
}

struct CaseRun {
  std::string what;
  long long expected = 0;
  std::vector<long long> shown;  // SCORE's and the final report's
  std::string report;            // the final report's file
  long long exported = -1;
  std::string exportFault, exportScreen, tail;
  int exitCode = -1;
  std::size_t logged = 0;
};

CaseRun runCase(const ContestCase& c, const std::string& cty) {
  CaseRun r;
  r.what = std::string(c.contest) + " as " + c.myCall;
  Script script = scriptOf(c, cty);
  r.logged = script.logged.size();
  r.expected = c.recount(script.logged);
  testsupport::TempFolder folder("qsokeeper-rules-runs");
  testsupport::ProgramRun run = testsupport::ChildProgram::run(
      QSOKEEPER_PATH, folder.path(), script.lines,
      programEnvironment({"QSOKEEPER_CONTEST", "QSOKEEPER_RULES", "QSOKEEPER_CTY"}), {"--contest", c.contest});
  r.exitCode = run.exitCode;
  r.shown = claimedScores(run.output, c.contest);
  r.tail = run.output.substr(run.output.size() > 2500 ? run.output.size() - 2500 : 0);
  r.report = readWholeFile(folder.path() + "/DUPELOGA");
  r.exportScreen = exportFolder(folder.path(), c, &r.exportFault);
  r.exported = claimedScoreOfCabrillo(folder.path());
  return r;
}

// One case a test, so that ctest runs them side by side in processes of
// their own (threads that start programs may fork while another holds a
// lock the child then waits on).
class QsokeeperRulesRuns : public ::testing::TestWithParam<std::size_t> {};

TEST_P(QsokeeperRulesRuns, ScoresAsItsRecountThroughTheBuiltPrograms) {
  const std::string cty = readWholeFile(kSystemCty);
  ASSERT_FALSE(cty.empty()) << kSystemCty;
  const ContestCase& c = contest::testing::shippedContestCases()[GetParam()];
  const CaseRun r = runCase(c, cty);
  SCOPED_TRACE(r.what);
  EXPECT_GE(r.logged, 100u);
  EXPECT_GT(r.expected, 0);
  EXPECT_EQ(r.exitCode, 0) << r.tail;
  // SCORE's line, then the final report's.
  ASSERT_EQ(r.shown.size(), 2u) << r.tail;
  EXPECT_EQ(r.shown[0], r.expected) << r.tail;
  EXPECT_EQ(r.shown[1], r.expected);
  EXPECT_EQ(claimedScores(r.report, c.contest), std::vector<long long>{r.expected});
  const std::string screen = r.exportScreen.substr(r.exportScreen.size() > 3000 ? r.exportScreen.size() - 3000 : 0);
  EXPECT_EQ(r.exportFault, "") << screen;
  EXPECT_EQ(r.exported, r.expected) << screen;
}

// Every shipped contest from each of its sides: "ARRL_160_as_DL1ABC".
INSTANTIATE_TEST_SUITE_P(ShippedContests, QsokeeperRulesRuns,
                         ::testing::Range<std::size_t>(0, contest::testing::shippedContestCases().size()),
                         [](const ::testing::TestParamInfo<std::size_t>& info) {
                           const ContestCase& c = contest::testing::shippedContestCases()[info.param];
                           std::string name = std::string(c.contest) + "_as_" + c.myCall;
                           for (char& ch : name)
                             if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                           return name;
                         });

}  // namespace
}  // namespace qso
