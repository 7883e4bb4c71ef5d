// Drives the built qsokeeper through a pipe and prints each figure next to
// its baseline, measured in the same run, and the ratio.
//   qsokeeper_bench [--qsos N] [--program PATH] [--folder DIR]
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "contest_script.h"
#include "figures.h"
#include "contest/file_names.h"
#include "contest/qso_record.h"
#include "full_table.h"
#include "testsupport/program_environment.h"
#include "testsupport/child_program.h"
#include "testsupport/temp_folder.h"

namespace qso::bench {
namespace {

const std::string kPrompt = "COMMAND OR CALL:";

using testsupport::ChildProgram;
using testsupport::readWholeFile;
using testsupport::TempFolder;

// The least a durable replacement of `bytes` can cost: one write, one
// flush to the disk, one rename.
double durableReplace(const std::string& folder, const std::string& bytes) {
  std::string fresh = folder + "/BASE.NEW";
  Clock::time_point start = Clock::now();
  int fd = open(fresh.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) throw std::runtime_error("baseline: cannot create " + fresh);
  std::size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
    if (n <= 0) throw std::runtime_error("baseline: write failed");
    done += static_cast<std::size_t>(n);
  }
  if (fsync(fd) != 0) throw std::runtime_error("baseline: fsync failed");
  close(fd);
  if (rename(fresh.c_str(), (folder + "/BASE").c_str()) != 0) throw std::runtime_error("baseline: rename failed");
  return millisSince(start);
}

// The same with no file made: written over the file the last exchange
// left, then swapped in.  A new file gets dearer as a file system sees
// many of them made and dropped; this floor does not.
double durableSwap(const std::string& folder, const std::string& bytes) {
  std::string spare = folder + "/SWAP.NEW", target = folder + "/SWAP";
  Clock::time_point start = Clock::now();
  int fd = open(spare.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
  if (fd < 0) throw std::runtime_error("floor: cannot open " + spare);
  std::size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = pwrite(fd, bytes.data() + done, bytes.size() - done, static_cast<off_t>(done));
    if (n <= 0) throw std::runtime_error("floor: write failed");
    done += static_cast<std::size_t>(n);
  }
  if (ftruncate(fd, static_cast<off_t>(bytes.size())) != 0 || fdatasync(fd) != 0)
    throw std::runtime_error("floor: flush failed");
  close(fd);
  if (access(target.c_str(), F_OK) != 0) {
    if (rename(spare.c_str(), target.c_str()) != 0) throw std::runtime_error("floor: rename failed");
  } else if (renameat2(AT_FDCWD, spare.c_str(), AT_FDCWD, target.c_str(), RENAME_EXCHANGE) != 0) {
    throw std::runtime_error("floor: exchange failed");
  }
  return millisSince(start);
}

// The least a durable change can cost: one write of a record of `size`
// bytes at the end of a file, and one flush of it.  Like the journal, the
// file is emptied every 100 records (not timed).
struct DurableAppend {
  explicit DurableAppend(const std::string& folder) : record(175, 'J') {
    std::string name = folder + "/APPEND";
    fd = open(name.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) throw std::runtime_error("baseline: cannot create " + name);
  }
  ~DurableAppend() { close(fd); }
  // `inPlace`: written over bytes the file already has, so the flush
  // records no new size (a floor below the target's baseline).
  explicit DurableAppend(const std::string& folder, bool inPlace) : DurableAppend(folder + (inPlace ? "/P" : "")) {
    if (inPlace) {
      std::string zeros(175 * 100, '\0');
      if (pwrite(fd, zeros.data(), zeros.size(), 0) != static_cast<ssize_t>(zeros.size()) || fdatasync(fd) != 0)
        throw std::runtime_error("floor: cannot fill");
      keepSize = true;
    }
  }
  double once() {
    if (keepSize && ++count % 100 == 0) end = 0;
    else if (!keepSize && ++count % 100 == 0) {
      if (ftruncate(fd, 0) != 0 || fdatasync(fd) != 0) throw std::runtime_error("baseline: truncate failed");
      end = 0;
    }
    Clock::time_point start = Clock::now();
    if (pwrite(fd, record.data(), record.size(), end) != static_cast<ssize_t>(record.size()))
      throw std::runtime_error("baseline: write failed");
    if (fdatasync(fd) != 0) throw std::runtime_error("baseline: flush failed");
    end += static_cast<off_t>(record.size());
    return millisSince(start);
  }
  int fd;
  std::string record;
  off_t end = 0;
  int count = 0;
  bool keepSize = false;
};

// What one save writes, and the record of the QSO with it.
std::string savedBytes(const std::string& folder) {
  return readWholeFile(folder + "/" + kStateFileName) + readWholeFile(folder + "/" + kSlotFileName) +
         std::string(kQsoRecordSize, ' ');
}

void expect(bool ok, const std::string& what, const ChildProgram& program) {
  if (!ok) throw std::runtime_error(what + "; last output:\n" + program.recentOutput());
}

struct Row {
  std::string figure;
  double value;
  std::string baselineName;
  double baseline;
  std::string target;
  bool met;
  std::string unit = "ms";
  double goal = 0;  // a target as a ratio to the baseline, when not 0
};

std::vector<Row> rows;

// One line per target with a goal as a ratio; whether all were met.
bool printTargets() {
  bool all = true;
  for (const Row& r : rows) {
    if (r.goal > 0) {
      double ratio = r.baseline > 0 ? r.value / r.baseline : 0;
      std::printf("TARGET %s: %.3f %s (%.2fx of %s, goal <= %.1fx) %s\n", r.figure.c_str(), r.value, r.unit.c_str(),
                  ratio, r.baselineName.c_str(), r.goal, r.met ? "ok" : "SHORT");
    }
    all = all && r.met;
  }
  return all;
}

void printRows() {
  std::printf("\n%-52s %11s  %-34s %11s %7s  %-22s %s\n", "figure", "measured", "baseline", "value", "ratio", "target",
              "met");
  for (const Row& r : rows) {
    std::printf("%-52s %8.3f %-2s  %-34s %8.3f %-2s %7.2f  %-22s %s\n", r.figure.c_str(), r.value, r.unit.c_str(),
                r.baselineName.c_str(), r.baseline, r.unit.c_str(), r.baseline > 0 ? r.value / r.baseline : 0,
                r.target.c_str(), r.met ? "yes" : "NO");
  }
}

void benchContest(const std::string& program, const std::string& base, int qsos) {
  ContestScript script = generateContest(qsos, 20261222);
  TempFolder folderTemp("contest", base);
  const std::string& folder = folderTemp.path();
  TempFolder baseFolderTemp("baseline", base);
  const std::string& baseFolder = baseFolderTemp.path();
  std::map<StepKind, std::vector<double>> times;
  std::vector<double> baseline;
  std::vector<double> paired;  // each QSO over the baseline taken right after it
  std::vector<double> floor;
  std::vector<double> append;  // one write and one flush of 175 bytes
  std::vector<double> inPlace;  // the same over bytes the file has
  DurableAppend appending(baseFolder);
  std::filesystem::create_directories(baseFolder + "/P");
  DurableAppend overwriting(baseFolder, true);

  ChildProgram keeper(program, folder, programEnvironment());
  for (const std::string& line : script.setUp) keeper.send(line);
  expect(keeper.waitFor(kPrompt), "no first prompt", keeper);
  Clock::time_point whole = Clock::now();
  std::size_t done = 0;
  for (const Step& step : script.steps) {
    Clock::time_point start = Clock::now();
    for (const std::string& line : step.lines) keeper.send(line);
    expect(keeper.waitFor(kPrompt), std::string("no prompt after ") + stepName(step.kind) + " " + step.lines[0],
           keeper);
    times[step.kind].push_back(millisSince(start));
    // The same bytes, written the cheapest durable way, at the same moment
    // of the contest.
    if (step.kind == StepKind::qso) {
      append.push_back(appending.once());
      inPlace.push_back(overwriting.once());
      std::string bytes = savedBytes(folder);
      floor.push_back(durableSwap(baseFolder, bytes));
      baseline.push_back(durableReplace(baseFolder, bytes));
      paired.push_back(times[step.kind].back() / baseline.back());
    }
    if (++done % 5000 == 0) std::fprintf(stderr, "  %zu of %zu steps\n", done, script.steps.size());
  }
  double wholeSeconds = millisSince(whole) / 1000;
  std::string last = keeper.recentOutput();
  expect(last.find("QSO # " + std::to_string(script.loggedQsos + 1) + " ") != std::string::npos,
         "the contest did not end on QSO " + std::to_string(script.loggedQsos + 1), keeper);
  keeper.finish();

  std::printf("contest: %zu steps, %d QSOs on the log, %.1f s; per step kind, milliseconds:\n", script.steps.size(),
              script.loggedQsos, wholeSeconds);
  for (auto& [kind, values] : times)
    std::printf("  %-6s %6zu  median %8.3f  p99 %8.3f  max %8.3f\n", stepName(kind), values.size(),
                percentile(values, 0.5), percentile(values, 0.99), percentile(values, 1.0));
  std::printf("  %-6s %6zu  median %8.3f  p99 %8.3f  max %8.3f   (new file, flush, rename)\n", "base", baseline.size(),
              percentile(baseline, 0.5), percentile(baseline, 0.99), percentile(baseline, 1.0));
  std::printf("  %-6s %6zu  median %8.3f  p99 %8.3f  max %8.3f   (written over, flush, exchange)\n", "floor",
              floor.size(), percentile(floor, 0.5), percentile(floor, 0.99), percentile(floor, 1.0));

  std::printf("  %-6s %6zu  median %8.3f  p99 %8.3f  max %8.3f   (175 bytes appended, flush)\n", "append",
              append.size(), percentile(append, 0.5), percentile(append, 0.99), percentile(append, 1.0));

  std::printf("  %-6s %6zu  median %8.3f  p99 %8.3f  max %8.3f   (175 bytes written in place, flush)\n", "place",
              inPlace.size(), percentile(inPlace, 0.5), percentile(inPlace, 0.99), percentile(inPlace, 1.0));

  const std::vector<double>& qsoTimes = times[StepKind::qso];
  double median = percentile(qsoTimes, 0.5);
  double baseMedian = percentile(baseline, 0.5);
  double appendMedian = percentile(append, 0.5);
  rows.push_back({"QSO line to next prompt, median", median, "one write+flush of 175 bytes, median", appendMedian,
                  "<= 1.3 x baseline", median <= 1.3 * appendMedian, "ms", 1.3});
  rows.push_back({"QSO line to next prompt, median", median, "175 bytes written in place+flush", percentile(inPlace, 0.5),
                  "(reported)", true});
  // What the disk adds: a QSO line less a dupe line, whose round trip
  // through the pipe and the screen is the same without a write.
  double roundTrip = percentile(times[StepKind::dupe], 0.5);
  rows.push_back({"QSO line less a dupe line, median", median - roundTrip, "one write+flush of 175 bytes, median",
                  appendMedian, "(reported)", true});
  rows.push_back({"QSO line to next prompt, median", median, "one write+flush+rename, median", baseMedian,
                  "(reported)", true});
  // Flat over the contest: the QSOs around the 1,000th against the last
  // ones, each window over the 175-byte baseline taken beside it, so that
  // a disk that slows or speeds up during the run moves neither.
  std::size_t n = qsoTimes.size();
  auto window = [&](std::size_t from, std::size_t to, const std::vector<double>& values) {
    return std::vector<double>(values.begin() + static_cast<long>(from), values.begin() + static_cast<long>(to));
  };
  std::size_t earlyFrom = n >= 3000 ? 500 : n / 6, earlyTo = n >= 3000 ? 1500 : n / 3;
  std::size_t lateFrom = n >= 3000 ? n - 1000 : n - n / 3;
  if (n >= 6 && append.size() == n) {
    // Each QSO over the baseline taken right after it: a load that comes
    // and goes during the run moves both alike.
    std::vector<double> overAppend;
    for (std::size_t k = 0; k < n; ++k) overAppend.push_back(qsoTimes[k] / append[k]);
    double early = percentile(window(earlyFrom, earlyTo, overAppend), 0.5);
    double late = percentile(window(lateFrom, n, overAppend), 0.5);
    std::printf("  QSO over the 175-byte baseline: QSOs %zu-%zu %.2f, QSOs %zu-%zu %.2f\n", earlyFrom + 1, earlyTo,
                early, lateFrom + 1, n, late);
    rows.push_back({"QSO to prompt at the end, over the baseline beside it", late,
                    "the same around QSO 1,000", early, "<= 1.1 x baseline", late <= 1.1 * early, "x", 1.1});
    std::printf("  QSO line to next prompt, median: QSOs %zu-%zu %.3f ms, QSOs %zu-%zu %.3f ms\n", earlyFrom + 1,
                earlyTo, percentile(window(earlyFrom, earlyTo, qsoTimes), 0.5), lateFrom + 1, n,
                percentile(window(lateFrom, n, qsoTimes), 0.5));
  }
  // Less moved by a load that changes during the run than the two medians.
  std::printf("  QSO over its paired baseline: median %.2f, p99 %.2f\n", percentile(paired, 0.5),
              percentile(paired, 0.99));
  rows.push_back({"QSO line to next prompt, median", median, "no file made: overwrite+flush+exchange",
                  percentile(floor, 0.5), "(reported)", true});
  rows.push_back({"QSO line to next prompt, 99th percentile", percentile(times[StepKind::qso], 0.99),
                  "one write+flush+rename, p99", percentile(baseline, 0.99), "(reported)", true});
}

double spawnTrue() {
  Clock::time_point start = Clock::now();
  ChildProgram child("/bin/true", "/");
  child.finish();
  return millisSince(start);
}

void benchFullTable(const std::string& program, const std::string& base, int runs) {
  std::vector<double> fresh, resumed, saves, saveBase, spawn;
  TempFolder setUpFolderTemp("new", base);
  const std::string& setUpFolder = setUpFolderTemp.path();
  TempFolder fullFolderTemp("full", base);
  const std::string& fullFolder = fullFolderTemp.path();
  TempFolder baseFolderTemp("baseline", base);
  const std::string& baseFolder = baseFolderTemp.path();
  int held = writeFullSave(fullFolder);
  std::string savedState = readWholeFile(fullFolder + "/" + kStateFileName);
  std::string savedSlots = readWholeFile(fullFolder + "/" + kSlotFileName);
  ContestScript script = generateContest(0, 1);

  for (int run = 0; run < runs; ++run) {
    spawn.push_back(spawnTrue());
    {
      // A new contest: its table is sized to all 32767 slots at set-up.
      std::filesystem::remove_all(setUpFolder);
      std::filesystem::create_directories(setUpFolder);
      Clock::time_point start = Clock::now();
      ChildProgram keeper(program, setUpFolder, programEnvironment());
      for (const std::string& line : script.setUp) keeper.send(line);
      expect(keeper.waitFor(kPrompt), "new contest: no prompt", keeper);
      fresh.push_back(millisSince(start));
      keeper.finish();
    }
    {
      // Each run resumes the same full save.
      std::ofstream(fullFolder + "/" + kStateFileName, std::ios::binary) << savedState;
      std::ofstream(fullFolder + "/" + kSlotFileName, std::ios::binary) << savedSlots;
      // The log of the full save stays as it is: a resume and SAVE leave it.
      Clock::time_point start = Clock::now();
      ChildProgram keeper(program, fullFolder, programEnvironment());
      for (const std::string& line : resumeAnswers()) keeper.send(line);
      expect(keeper.waitFor(kPrompt), "resume: no prompt", keeper);
      resumed.push_back(millisSince(start));
      expect(keeper.recentOutput().find("QSO # " + std::to_string(held + 1) + " ") != std::string::npos,
             "resume: wrong QSO number", keeper);
      for (int k = 0; k < 5; ++k) {
        start = Clock::now();
        keeper.send("SAVE");
        expect(keeper.waitFor(kPrompt), "SAVE: no prompt", keeper);
        saves.push_back(millisSince(start));
        saveBase.push_back(durableReplace(baseFolder, savedState + savedSlots));
      }
      keeper.finish();
    }
  }
  std::printf("full table: %d QSOs in 32767 slots, state file %zu bytes, slot file %zu bytes, %d runs\n", held,
              savedState.size(), savedSlots.size(), runs);
  double spawnMedian = percentile(spawn, 0.5);
  rows.push_back({"start-up, new contest (32767-slot table), to prompt", percentile(fresh, 0.5),
                  "start and end of /bin/true", spawnMedian, "a few ms (<= 5 ms)", percentile(fresh, 0.5) <= 5});
  rows.push_back({"resume of a full table, to prompt", percentile(resumed, 0.5), "start and end of /bin/true",
                  spawnMedian, "a few ms (<= 5 ms)", percentile(resumed, 0.5) <= 5});
  rows.push_back({"SAVE of a full table, to prompt", percentile(saves, 0.5), "one write+flush+rename, median",
                  percentile(saveBase, 0.5), "a few ms (<= 5 ms)", percentile(saves, 0.5) <= 5});
}

void benchMemory(const std::string& program, const std::string& base) {
  TempFolder emptyFolderTemp("memory-empty", base);
  const std::string& emptyFolder = emptyFolderTemp.path();
  TempFolder fullFolderTemp("memory-full", base);
  const std::string& fullFolder = fullFolderTemp.path();
  writeFullSave(fullFolder);
  ContestScript script = generateContest(0, 1);
  long empty = 0, full = 0;
  {
    ChildProgram keeper(program, emptyFolder, programEnvironment());
    for (const std::string& line : script.setUp) keeper.send(line);
    expect(keeper.waitFor(kPrompt), "memory, new contest: no prompt", keeper);
    keeper.send("SAVE");
    expect(keeper.waitFor(kPrompt), "memory, new contest: no prompt after SAVE", keeper);
    keeper.finish();  // end of input saves once more
    empty = keeper.maxRssKiB();
  }
  {
    ChildProgram keeper(program, fullFolder, programEnvironment());
    for (const std::string& line : resumeAnswers()) keeper.send(line);
    expect(keeper.waitFor(kPrompt), "memory, full table: no prompt", keeper);
    keeper.send("SAVE");
    expect(keeper.waitFor(kPrompt), "memory, full table: no prompt after SAVE", keeper);
    keeper.finish();
    full = keeper.maxRssKiB();
  }
  std::printf("peak memory: new contest %ld KiB, full table %ld KiB, difference %ld KiB\n", empty, full, full - empty);
  rows.push_back({"peak memory, full table (32767 slots in use)", static_cast<double>(full) / 1024,
                  "the same program, new contest", static_cast<double>(empty) / 1024, "<= baseline + 1 MiB",
                  full - empty <= 1024, "MiB"});
}

}  // namespace
}  // namespace qso::bench

int main(int argc, char** argv) {
  std::string program = QSOKEEPER_PATH;
  std::string parent = std::filesystem::temp_directory_path().string();
  int qsos = 30000;
  int runs = 11;
  for (int i = 1; i + 1 < argc; i += 2) {
    std::string option = argv[i];
    if (option == "--qsos") qsos = std::atoi(argv[i + 1]);
    else if (option == "--program") program = argv[i + 1];
    else if (option == "--folder") parent = argv[i + 1];
    else if (option == "--runs") runs = std::atoi(argv[i + 1]);
    else {
      std::fprintf(stderr, "usage: %s [--qsos N] [--runs N] [--program PATH] [--folder DIR]\n", argv[0]);
      return 2;
    }
  }
  try {
    // The benchmark's folders lie in one of its own, removed at the end.
    std::filesystem::create_directories(parent);
    testsupport::TempFolder base("qsokeeper-bench", parent);
    std::printf("qsokeeper benchmark: %s, folders under %s\n", program.c_str(), base.path().c_str());
    qso::bench::benchFullTable(program, base.path(), runs);
    qso::bench::benchMemory(program, base.path());
    qso::bench::benchContest(program, base.path(), qsos);
    qso::bench::printRows();
    if (!qso::bench::printTargets()) return 1;
  } catch (const std::exception& fault) {
    std::fprintf(stderr, "benchmark failed: %s\n", fault.what());
    return 1;
  }
  return 0;
}
