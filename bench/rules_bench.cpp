// What the contest's rules add to logging a QSO: the exchange as typed
// split into the rules' fields, and the QSO scored (dupe, points, new
// multipliers), for 30,000 QSOs of CQ WW and of Sweepstakes, against what
// logging a QSO costs at least without rules, measured in the same run:
// its one durable write of the 47-byte record.
//   rules_bench [--qsos N]
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <random>
#include <stdexcept>
#include <string>
#include <variant>
#include <vector>

#include "contest/engine.h"
#include "contest/rules_library.h"
#include "figures.h"
#include "testsupport/temp_folder.h"

namespace {

using qso::bench::Clock;
using qso::bench::millisSince;

// A country table of the size that matters here: the country file's own
// lookup is timed by its own benchmark.
std::optional<contest::CallInfo> lookup(std::string_view call) {
  static const std::map<std::string, contest::CallInfo, std::less<>> table = {
      {"K", {"United States", "K", "NA", 5, 8}}, {"VE", {"Canada", "VE", "NA", 4, 9}},
      {"DL", {"Germany", "DL", "EU", 14, 28}},   {"JA", {"Japan", "JA", "AS", 25, 45}},
      {"PY", {"Brazil", "PY", "SA", 11, 15}},    {"ZS", {"South Africa", "ZS", "AF", 38, 57}}};
  for (std::size_t n = std::min<std::size_t>(call.size(), 2); n > 0; --n)
    if (auto found = table.find(call.substr(0, n)); found != table.end()) return found->second;
  return std::nullopt;
}

// Microseconds a QSO for QSOS QSOs of CONTEST, each typed as LINE gives it.
double perQso(const char* contest, int qsos, std::string (*line)(int, std::mt19937&)) {
  auto rules = contest::loadRules(contest, contest::rulesFolders(""));
  if (auto* error = std::get_if<contest::RulesError>(&rules)) throw std::runtime_error(error->text());
  contest::Engine engine(std::get<contest::Rules>(rules), contest::Station{"W1AW", {}}, lookup,
                         [](std::string_view call) { return std::string(call.substr(0, 3)); });
  const char* heads[] = {"K", "VE", "DL", "JA", "PY", "ZS"};
  const char* bands[] = {"160", "80", "40", "20", "15", "10"};
  std::mt19937 random(1);
  std::vector<std::pair<std::string, std::string>> typed;
  for (int i = 0; i < qsos; ++i) {
    std::string call = std::string(heads[random() % 6]) + std::to_string(random() % 10) +
                       static_cast<char>('A' + random() % 26) + static_cast<char>('A' + random() % 26) +
                       static_cast<char>('A' + random() % 26);
    typed.emplace_back(call, line(i, random));
  }
  Clock::time_point start = Clock::now();
  for (int i = 0; i < qsos; ++i) {
    contest::ExchangeResult exchange = engine.parseExchange(typed[i].second);
    if (!exchange.ok()) throw std::runtime_error("not taken: " + typed[i].second);
    engine.add(static_cast<std::uint32_t>(i + 1),
               contest::Qso{typed[i].first, bands[i % 6], engine.rules().modes[0], exchange.fields});
  }
  return millisSince(start) * 1000 / qsos;
}

// Microseconds a durable write of a 47-byte record, the least a QSO logged
// without rules costs.
double durableRecord(int writes) {
  testsupport::TempFolder folder("rules-bench");
  int fd = ::open(folder.file("CONTSTLG").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
  if (fd < 0) throw std::runtime_error("cannot create the record file");
  std::string record(47, 'x');
  Clock::time_point start = Clock::now();
  for (int i = 0; i < writes; ++i) {
    if (::pwrite(fd, record.data(), record.size(), static_cast<off_t>(i) * 47) != 47 || ::fdatasync(fd) != 0)
      throw std::runtime_error("write failed");
  }
  double each = millisSince(start) * 1000 / writes;
  ::close(fd);
  return each;
}

}  // namespace

int main(int argc, char** argv) {
  int qsos = 30000;
  for (int i = 1; i + 1 < argc; i += 2) {
    if (std::string(argv[i]) == "--qsos") qsos = std::atoi(argv[i + 1]);
    else {
      std::fprintf(stderr, "usage: %s [--qsos N]\n", argv[0]);
      return 2;
    }
  }
  try {
    double baseline = durableRecord(2000);
    bool short_ = false;
    struct Row {
      const char* contest;
      std::string (*line)(int, std::mt19937&);
    };
    const Row rows[] = {
        {"CQ-WW-CW", [](int, std::mt19937& r) { return "599 " + std::to_string(1 + r() % 40); }},
        {"ARRL-SS-CW",
         [](int i, std::mt19937&) { return std::to_string(i + 1) + "B74 " + std::string(i % 2 ? "CT" : "ONS"); }},
    };
    for (const Row& row : rows) {
      double rules = perQso(row.contest, qsos, row.line);
      double ratio = (baseline + rules) / baseline;
      bool ok = ratio <= 1.2;
      short_ = short_ || !ok;
      std::printf("TARGET logging a QSO by the %s rules, %d QSOs: %.2f us + %.2f us (%.3fx of a QSO's durable write, "
                  "goal <= 1.2x) %s\n",
                  row.contest, qsos, baseline, rules, ratio, ok ? "ok" : "SHORT");
    }
    return short_ ? 1 : 0;
  } catch (const std::exception& fault) {
    std::fprintf(stderr, "benchmark failed: %s\n", fault.what());
    return 1;
  }
}
