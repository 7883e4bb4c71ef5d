// What a contest's rules (--contest) cost the logging: the built qsokeeper
// logs the same QSOs with the rules of the Sweepstakes and without rules,
// each run in turn, and the whole run's time with rules is compared with
// the time without them.
//   rules_logging_bench [--qsos N] [--runs N]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "testsupport/program_environment.h"
#include "testsupport/child_program.h"
#include "testsupport/temp_folder.h"

namespace {

using Clock = std::chrono::steady_clock;

const std::vector<std::string> kBands = {"160", "80", "40", "20", "15", "10"};
const std::vector<std::string> kSections = {"CT", "EMA", "NNJ", "WPA", "OR", "SV", "STX", "NFL", "ONE", "AK", "PAC"};

std::string callOf(int i) {
  static const char* heads[] = {"K", "W", "N"};
  std::string call = heads[i % 3];
  call += static_cast<char>('0' + i / 3 % 10);
  int rest = i / 30;
  for (int letter = 0; letter < 3; ++letter, rest /= 26) call += static_cast<char>('A' + rest % 26);
  return call;
}

std::string hhmm(int i) {
  char text[8];
  std::snprintf(text, sizeof text, "%02d%02d", i / 60 % 24, i % 60);
  return text;
}

struct Script {
  std::vector<std::string> setUp;  // up to the first prompt
  std::vector<std::string> steps;  // each answered by the next prompt
};

// The same QSOs, a band change every 500: with rules as the Sweepstakes'
// exchange, without them as a report and a section.
Script script(int qsos, bool rules) {
  Script s;
  s.setUp = {"N", "N", "N"};
  if (rules) {
    s.setUp.push_back("W1XYZ");
  } else {
    s.setUp.insert(s.setUp.end(), {"SS", "6"});
    for (const std::string& band : kBands) s.setUp.insert(s.setUp.end(), {band, "2"});
    s.setUp.insert(s.setUp.end(), {"N", "N"});
  }
  s.setUp.insert(s.setUp.end(), {"11/05/26", "20", "CW", "", "0000"});
  for (int i = 0; i < qsos; ++i) {
    if (i % 500 == 0) s.steps.push_back("QSY " + kBands[static_cast<std::size_t>(i / 500) % kBands.size()]);
    const std::string& section = kSections[static_cast<std::size_t>(i) % kSections.size()];
    if (rules) s.steps.push_back(callOf(i) + " " + std::to_string(i + 1) + " A 71 " + section + " " + hhmm(i));
    else s.steps.push_back(callOf(i) + " 599 " + section + " " + hhmm(i));
  }
  return s;
}

const std::string kPrompt = "COMMAND OR CALL:";

// The time from the first QSO line sent to the prompt after the last, each
// line sent once the prompt before it is shown, as an operator types.
double runSeconds(const Script& s, bool rules) {
  testsupport::TempFolder folder("rules-logging-bench");
  std::vector<std::string> arguments;
  if (rules) arguments = {"--contest", "ARRL-SS-CW"};
  testsupport::ChildProgram child(QSOKEEPER_PATH, folder.path(),
                                  qso::programEnvironment({"QSOKEEPER_CONTEST", "QSOKEEPER_RULES", "QSOKEEPER_CTY"}),
                                  false, arguments);
  for (const std::string& line : s.setUp) child.send(line);
  auto fail = [&child](const char* what) {
    std::fprintf(stderr, "qsokeeper %s:\n%s\n", what, child.recentOutput().c_str());
    std::exit(2);
  };
  if (!child.waitFor(kPrompt)) fail("showed no prompt after the set-up");
  Clock::time_point start = Clock::now();
  for (const std::string& line : s.steps) {
    child.send(line);
    if (!child.waitFor(kPrompt)) fail("showed no prompt after a line");
  }
  double seconds = std::chrono::duration<double>(Clock::now() - start).count();
  child.send("QRT");
  child.send("2359");
  child.finish();
  if (child.exitStatus() != 0) fail("did not end by QRT");
  return seconds;
}

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  int qsos = 30000, runs = 3;
  for (int i = 1; i + 1 < argc; i += 2) {
    std::string option = argv[i];
    if (option == "--qsos") qsos = std::atoi(argv[i + 1]);
    else if (option == "--runs") runs = std::atoi(argv[i + 1]);
  }
  if (qsos < 1 || runs < 1) {
    std::fprintf(stderr, "usage: %s [--qsos N] [--runs N]\n", argv[0]);
    return 2;
  }
  Script with = script(qsos, true), without = script(qsos, false);
  std::vector<double> withRules, withoutRules;
  for (int run = 0; run < runs; ++run) {
    withoutRules.push_back(runSeconds(without, false));
    withRules.push_back(runSeconds(with, true));
  }
  double ratio = median(withRules) / median(withoutRules);
  constexpr double kGoal = 1.2;
  bool ok = ratio <= kGoal;
  std::printf("TARGET logging %d QSOs with the rules of ARRL-SS-CW: %.3f s (%.2fx of %.3f s without rules, goal <= %.1fx) %s\n",
              qsos, median(withRules), ratio, median(withoutRules), kGoal, ok ? "ok" : "SHORT");
  return ok ? 0 : 1;
}
