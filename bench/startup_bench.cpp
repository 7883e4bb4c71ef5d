// How long the programs take to start, each beside /bin/true started and
// reaped the same way in the same run (the runs interleaved, so a change
// of load moves both):
//   startup_bench [--runs N] [--folder DIR] [--qsokeeper PATH] [--qsoexport PATH]
// (a package's programs, say, in place of this build's)
// The programs run with LD_BIND_NOW=1, as the package's (bindnow) always
// bind: every symbol of every mapped library is resolved before main.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "contest_script.h"
#include "figures.h"
#include "contest/file_names.h"
#include "full_table.h"
#include "testsupport/program_environment.h"
#include "testsupport/child_program.h"
#include "testsupport/temp_folder.h"

namespace qso::bench {
namespace {

using testsupport::ChildProgram;
using testsupport::readWholeFile;
using testsupport::TempFolder;

constexpr double kGoal = 2.0;
const std::string kFirstQuestion = "ARE YOU USING A REAL TIME CLOCK TO LOG THE TIME (Y/N)?";
const std::string kPrompt = "COMMAND OR CALL:";

std::vector<std::string> environment() { return programEnvironment({"LD_BIND_NOW=1"}); }

void expect(bool ok, const std::string& what, const ChildProgram& program) {
  if (!ok) throw std::runtime_error(what + "; last output:\n" + program.recentOutput());
}

double timed(const std::function<void()>& run) {
  Clock::time_point start = Clock::now();
  run();
  return millisSince(start);
}

struct Figure {
  std::string what;
  std::vector<double> times;
};

}  // namespace
}  // namespace qso::bench

int main(int argc, char** argv) {
  using namespace qso::bench;
  std::string keeper = QSOKEEPER_PATH, exporter = QSOEXPORT_PATH;
  std::string parent = std::filesystem::temp_directory_path().string();
  int runs = 300;
  for (int i = 1; i < argc; i += 2) {
    std::string option = argv[i];
    if (i + 1 < argc && option == "--runs") runs = std::atoi(argv[i + 1]);
    else if (i + 1 < argc && option == "--folder") parent = argv[i + 1];
    // Each program runs in a folder of its own: a path from here must be whole.
    else if (i + 1 < argc && option == "--qsokeeper") keeper = std::filesystem::absolute(argv[i + 1]);
    else if (i + 1 < argc && option == "--qsoexport") exporter = std::filesystem::absolute(argv[i + 1]);
    else {
      std::fprintf(stderr, "usage: %s [--runs N] [--folder DIR] [--qsokeeper PATH] [--qsoexport PATH]\n", argv[0]);
      return 2;
    }
  }
  try {
    std::filesystem::create_directories(parent);
    TempFolder base("startup-bench", parent);
    TempFolder fresh("new", base.path()), full("full", base.path());
    int held = writeFullSave(full.path());
    std::string savedState = readWholeFile(full.path() + "/" + qso::kStateFileName);
    std::string savedSlots = readWholeFile(full.path() + "/" + qso::kSlotFileName);

    Figure truth{"/bin/true", {}};
    std::vector<Figure> figures = {{"qsokeeper --version", {}},
                                   {"qsoexport --version", {}},
                                   {"qsokeeper, new contest to its first question", {}},
                                   {"qsokeeper, resume of a full table to its prompt", {}}};
    for (int run = 0; run < runs; ++run) {
      truth.times.push_back(timed([] {
        ChildProgram child("/bin/true", "/", environment());
        child.finish();
      }));
      figures[0].times.push_back(timed([&] {
        ChildProgram child(keeper, fresh.path(), environment(), false, {"--version"});
        child.finish();
        expect(child.exitStatus() == 0, "qsokeeper --version failed", child);
      }));
      figures[1].times.push_back(timed([&] {
        ChildProgram child(exporter, fresh.path(), environment(), false, {"--version"});
        child.finish();
        expect(child.exitStatus() == 0, "qsoexport --version failed", child);
      }));
      {
        std::unique_ptr<ChildProgram> child;
        figures[2].times.push_back(timed([&] {
          child = std::make_unique<ChildProgram>(keeper, fresh.path(), environment());
          expect(child->waitFor(kFirstQuestion), "new contest: no first question", *child);
        }));
        child->finish();  // end of input before any answer: nothing is saved
      }
      {
        // Each run resumes the same full save, as a run that ended leaves
        // it: the pair, the log and its companion, an empty journal.  What
        // the run before wrote after it (its journal entry, spares) goes.
        std::ofstream(full.path() + "/" + qso::kStateFileName, std::ios::binary) << savedState;
        std::ofstream(full.path() + "/" + qso::kSlotFileName, std::ios::binary) << savedSlots;
        std::ofstream(full.path() + "/" + qso::kJournalFileName, std::ios::binary | std::ios::trunc);
        for (const char* spare : {qso::kSpareStateFileName, qso::kSpareSlotFileName})
          std::filesystem::remove(full.path() + "/" + spare);
        std::unique_ptr<ChildProgram> child;
        figures[3].times.push_back(timed([&] {
          child = std::make_unique<ChildProgram>(keeper, full.path(), environment());
          for (const std::string& line : resumeAnswers()) child->send(line);
          expect(child->waitFor(kPrompt), "resume: no prompt", *child);
        }));
        expect(child->recentOutput().find("QSO # " + std::to_string(held + 1) + " ") != std::string::npos,
               "resume: wrong QSO number", *child);
        child->kill();  // ending it would save the table again
      }
    }
    double baseline = percentile(truth.times, 0.5);
    std::printf("start-up of %s and %s, %d runs each, medians; /bin/true %.3f ms\n", keeper.c_str(),
                exporter.c_str(), runs, baseline);
    bool allMet = true;
    for (const Figure& f : figures) {
      double median = percentile(f.times, 0.5);
      double ratio = median / baseline;
      bool met = ratio <= kGoal;
      allMet = allMet && met;
      std::printf("TARGET %s: %.3f ms (%.2fx of /bin/true, goal <= %.0fx) %s\n", f.what.c_str(), median, ratio, kGoal,
                  met ? "ok" : "SHORT");
    }
    return allMet ? 0 : 1;
  } catch (const std::exception& fault) {
    std::fprintf(stderr, "benchmark failed: %s\n", fault.what());
    return 1;
  }
}
