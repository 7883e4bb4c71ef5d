#include "contest_script.h"

#include <algorithm>
#include <random>
#include <set>

namespace qso::bench {

namespace {

const std::vector<std::string> kBands = {"160", "80", "40", "20", "15", "10"};
constexpr int kMultipliersPerSheet = 60;  // well below a group's 150

struct LoggedQso {
  std::string call;
  int sheet;
  std::string multiplier;
};

class Generator {
 public:
  explicit Generator(std::uint32_t seed) : random_(seed), worked_(kBands.size()) {}

  // Letters and digits in the shape the call check takes: a prefix of one
  // or two letters, a digit, a suffix of one to three letters.
  std::string freshCall(int sheet) {
    for (;;) {
      std::string call;
      call += letter();
      if (below(3) != 0) call += letter();
      call += static_cast<char>('0' + below(10));
      // The check wants four characters at least.
      int suffix = std::max(1 + below(3), 4 - static_cast<int>(call.size()));
      for (int i = 0; i < suffix; ++i) call += letter();
      if (!worked_[sheet].count(call)) return call;
    }
  }
  std::string multiplier() { return "M" + std::to_string(below(kMultipliersPerSheet)); }
  std::string time() {
    minute_ = (minute_ + 1) % (24 * 60);
    char text[8];
    std::snprintf(text, sizeof text, "%02d%02d", minute_ / 60, minute_ % 60);
    return text;
  }
  int below(int n) { return static_cast<int>(random_() % static_cast<std::uint32_t>(n)); }
  char letter() { return static_cast<char>('A' + below(26)); }

  std::mt19937 random_;
  std::vector<std::set<std::string>> worked_;
  int minute_ = 0;
};

}  // namespace

std::vector<std::string> resumeAnswers() { return {"N", "R", "12/22/26", "20", "CW", "", "0000"}; }

const char* stepName(StepKind kind) {
  switch (kind) {
    case StepKind::qso: return "QSO";
    case StepKind::dupe: return "dupe";
    case StepKind::query: return "CALL?";
    case StepKind::takeBack: return "X";
    case StepKind::edit: return "EDIT";
    case StepKind::qsy: return "QSY";
  }
  return "";
}

ContestScript generateContest(int qsos, std::uint32_t seed) {
  Generator g(seed);
  ContestScript script;
  // Typed times, a new contest, no hard copy, six sheets, separate
  // multipliers, report and multiplier.
  script.setUp = {"N", "N", "N", "BENCH CONTEST", std::to_string(kBands.size())};
  for (const std::string& band : kBands) {
    script.setUp.push_back(band);
    script.setUp.push_back("2");
  }
  for (const char* answer : {"Y", "N", "12/22/26", "20", "CW", "", "0000"}) script.setUp.push_back(answer);

  std::vector<LoggedQso> log;
  int sheet = 3;  // 20, chosen above
  bool canTakeBack = false;
  for (int i = 0; i < qsos;) {
    // A band change now and then.
    if (g.below(150) == 0) {
      sheet = g.below(static_cast<int>(kBands.size()));
      script.steps.push_back({StepKind::qsy, {"QSY " + kBands[sheet]}});
    }
    int roll = g.below(1000);
    auto& worked = g.worked_[sheet];
    if (roll < 40 && !worked.empty()) {
      // A station worked before on this sheet calls again.
      for (int tries = 0; tries < 20; ++tries) {
        const LoggedQso& old = log[g.below(static_cast<int>(log.size()))];
        if (old.sheet != sheet) continue;
        script.steps.push_back({StepKind::dupe, {old.call + " 599 " + old.multiplier + " " + g.time()}});
        break;
      }
    } else if (roll < 60 && !log.empty()) {
      script.steps.push_back({StepKind::query, {log[g.below(static_cast<int>(log.size()))].call + "?"}});
    } else if (roll < 70 && canTakeBack) {
      LoggedQso last = log.back();
      log.pop_back();
      g.worked_[last.sheet].erase(last.call);
      script.steps.push_back({StepKind::takeBack, {"X"}});
      canTakeBack = false;
      continue;
    } else if (roll < 73 && !log.empty()) {
      // A new time for an old QSO; every other item left as it was.
      int n = 1 + g.below(static_cast<int>(log.size()));
      script.steps.push_back(
          {StepKind::edit,
           {"EDIT " + std::to_string(n), "Y", "", g.time(), "", "", "", "", log[n - 1].multiplier, "N", "Y"}});
      canTakeBack = false;
      continue;
    }
    LoggedQso qso{g.freshCall(sheet), sheet, g.multiplier()};
    worked.insert(qso.call);
    log.push_back(qso);
    script.steps.push_back({StepKind::qso, {qso.call + " 599 " + qso.multiplier + " " + g.time()}});
    canTakeBack = true;
    ++i;
  }
  script.loggedQsos = static_cast<int>(log.size());
  return script;
}

}  // namespace qso::bench
