// What the radio adds between a QSO line and its next prompt, with
// hamlib's rigctld and its dummy radio on loopback:
//   radio_bench [--qsos N] [--program PATH] [--folder DIR]
// In process, the radio's two steps of an entry (the read once the line is
// taken, the read before the prompt) timed alone; and through the built
// program, each QSO line to its next prompt with the radio and without,
// the two programs taking turns so that both see the same load.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "console/console.h"
#include "core/station.h"
#include "figures.h"
#include "contest/disk.h"
#include "rig/hamlib_radio.h"
#include "rig/radio_part.h"
#include "logger/rig/testing/rigctld_process.h"
#include "testsupport/program_environment.h"
#include "testsupport/child_program.h"
#include "testsupport/temp_folder.h"

namespace qso::bench {
namespace {

// A screen nobody reads.
class NoConsole : public Console {
 public:
  void write(std::string_view) override {}
  std::optional<std::string> readLine() override { return std::nullopt; }
  void clearScreen() override {}
  void reverseVideo() override {}
  void normalVideo() override {}
};

class NoClock : public qso::Clock {
 public:
  ClockReading now() override { return {}; }
};

class NoPrinter : public Printer {
 public:
  void printLine(std::string_view) override {}
};

std::unique_ptr<HamlibRadio> radioAt(const std::string& address) {
  std::string error;
  std::unique_ptr<HamlibRadio> radio =
      HamlibRadio::create(*rigctldAddress(address, &error), RadioTiming{}.answerLimit, &error);
  if (!radio) throw std::runtime_error(error);
  return radio;
}

struct Figures {
  double median, p99;
};

// The radio's hooks of one entry, as the prompt loop runs them, with
// `pause` between two entries, as an operator types.
Figures benchHooks(Rigctld& rigctld, int entries, std::chrono::milliseconds pause) {
  ContestState state;
  createNewContest(state, 2, 1e6);
  state.bandName[1] = "20";
  state.bandName[2] = "40";
  state.currentMode = "CW";
  NoConsole console;
  Screen screen(console);
  NoClock clock;
  NoPrinter printer;
  Station station{state, screen, clock, printer};
  RealDisk disk(std::filesystem::temp_directory_path().string());
  std::unique_ptr<HamlibRadio> radio = radioAt(rigctld.address());
  RadioPart part(station, disk, *radio, RadioTiming{});
  if (!part.link().TEST_waitUntilLinked(true, std::chrono::seconds(5))) throw std::runtime_error("the radio never linked");
  std::vector<double> hooks;
  const int warmUp = pause.count() > 0 ? 2 : 100;
  for (int i = 0; i < entries + warmUp; ++i) {
    std::this_thread::sleep_for(pause);  // the operator typing
    Clock::time_point start = Clock::now();
    part.lineTaken();
    part.beforePrompt();
    double took = millisSince(start);
    if (i >= warmUp) hooks.push_back(took);
  }
  if (state.radioFrequencyHz != 14'025'000) throw std::runtime_error("the radio's frequency never reached the entry");
  return {percentile(hooks, 0.5), percentile(hooks, 0.99)};
}

const std::string kPrompt = "COMMAND OR CALL:";

std::vector<std::string> setUp() {
  // One sheet: no band is asked.
  return {"N", "N", "N", "RADIO BENCH", "1", "20", "1", "N", "06/25/26", "CW", "", "1800"};
}

std::string callOf(int n) {
  std::string suffix;
  for (int k = 0; k < 3; ++k, n /= 26) suffix += static_cast<char>('A' + n % 26);
  return "K" + std::to_string(n % 10) + suffix;
}

// QSO line to next prompt, with the radio and without, in turns.
void benchProgram(Rigctld& rigctld, const std::string& program, const std::string& base, int qsos,
                  std::vector<double>* with, std::vector<double>* without) {
  testsupport::TempFolder withFolder("radio", base), withoutFolder("plain", base);
  testsupport::ChildProgram radio(program, withFolder.path(),
                                  programEnvironment({"QSOKEEPER_RIG=" + rigctld.address()}));
  testsupport::ChildProgram plain(program, withoutFolder.path(), programEnvironment());
  for (testsupport::ChildProgram* keeper : {&radio, &plain}) {
    for (const std::string& line : setUp()) keeper->send(line);
    if (!keeper->waitFor(kPrompt)) throw std::runtime_error("no first prompt:\n" + keeper->recentOutput());
  }
  for (int n = 0; n < qsos; ++n) {
    std::string line = callOf(n) + " 599 CT 1801";
    for (auto [keeper, times] : {std::pair{&radio, with}, std::pair{&plain, without}}) {
      Clock::time_point start = Clock::now();
      keeper->send(line);
      if (!keeper->waitFor(kPrompt)) throw std::runtime_error("no prompt after " + line);
      times->push_back(millisSince(start));
    }
  }
  if (radio.recentOutput().find("-20-CW") == std::string::npos) throw std::runtime_error("the radio was not followed");
  // The later child holds a copy of the earlier one's input: it ends first.
  plain.finish();
  radio.finish();
}

}  // namespace
}  // namespace qso::bench

int main(int argc, char** argv) {
  using namespace qso::bench;
  std::string program = QSOKEEPER_PATH;
  std::string parent = std::filesystem::temp_directory_path().string();
  int qsos = 2000;
  for (int i = 1; i + 1 < argc; i += 2) {
    std::string option = argv[i];
    if (option == "--qsos") qsos = std::atoi(argv[i + 1]);
    else if (option == "--program") program = argv[i + 1];
    else if (option == "--folder") parent = argv[i + 1];
    else {
      std::fprintf(stderr, "usage: %s [--qsos N] [--program PATH] [--folder DIR]\n", argv[0]);
      return 2;
    }
  }
  try {
    qso::Rigctld rigctld;
    rigctld.tune(14'025'000);
    rigctld.setMode("CW");
    std::filesystem::create_directories(parent);
    testsupport::TempFolder base("radio-bench", parent);
    std::printf("radio benchmark: rigctld -m 1 on %s, %s, folders under %s\n", rigctld.address().c_str(),
                program.c_str(), base.path().c_str());

    Figures hooks = benchHooks(rigctld, qsos, std::chrono::milliseconds(0));
    const int paused = 40;
    Figures cold = benchHooks(rigctld, paused, std::chrono::milliseconds(300));
    std::vector<double> with, without, added;
    benchProgram(rigctld, program, base.path(), qsos, &with, &without);
    for (std::size_t i = 0; i < with.size(); ++i) added.push_back(with[i] - without[i]);

    std::printf("\n%-62s %9s %9s  %s\n", "figure (milliseconds)", "median", "p99", "goal");
    std::printf("%-62s %9.3f %9.3f  <= 1 ms at the median: %s\n", "the radio's steps of one entry, lines in a row",
                hooks.median, hooks.p99, hooks.median <= 1.0 ? "met" : "NOT MET");
    std::printf(
        "%-62s %9.3f %9.3f  (%d entries; rigctld's cache lapsed: the\n%-62s %9s %9s   dummy radio's own answer time)\n",
        "the radio's steps of one entry, lines 0.3 s apart", cold.median, cold.p99, paused, "", "", "");
    std::printf("%-62s %9.3f %9.3f\n", "QSO line to next prompt, the program with the radio", percentile(with, 0.5),
                percentile(with, 0.99));
    std::printf("%-62s %9.3f %9.3f\n", "QSO line to next prompt, the program without", percentile(without, 0.5),
                percentile(without, 0.99));
    std::printf("%-62s %9.3f %9.3f  (%d QSOs each, in turns)\n", "  the difference, QSO by QSO", percentile(added, 0.5),
                percentile(added, 0.99), qsos);
  } catch (const std::exception& fault) {
    std::fprintf(stderr, "radio benchmark failed: %s\n", fault.what());
    return 1;
  }
  return 0;
}
