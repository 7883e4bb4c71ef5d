// The whole logger, from its start-up questions to QRT or the end of its
// input, driven by typed lines: the prompt, the call entry and every
// command, on an in-memory disk.
//
// Input: one byte of contest options, then the lines typed at the prompt,
// split at LF.  Option bits: 1 clock, 2 hard copy, 4 whole exchange,
// 8 separate multipliers, 0x30 the number of sheets less one, 0xC0 the
// overflow slots of the dupe table (40, 8, 200 or 2000).  A fixed
// set-up for those options is typed first, so the input starts at the
// prompt.  Sheets 3 and 4 are 10GHZNB and 10GHZ, named alike in the log.
//
// Whenever the program waits for a line, everything it wrote must be on
// the disk, and what it saved must resume and agree with its log.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "contest_invariants.h"
#include "core/entry_line.h"
#include "contest/program_end.h"
#include "entry/call_sign.h"
#include "files/contest_save.h"
#include "contest/file_names.h"
#include "contest/qso_companion.h"
#include "contest/qso_record.h"
#include "contest/state_file.h"
#include "program_wiring.h"
#include "contest/testing/memory_disk.h"
#include "contest/testing/memory_folder_lock.h"
#include "logger/testing/station_rig.h"

namespace {

using namespace qso;

// Small tables by default, so that filling the dupe table is in reach.
constexpr int kOverflowSlots[4] = {40, 8, 200, 2000};

// The run in progress, shown with a failure when PROMPT_FUZZ_SHOW is set:
// the screen, then the state file.
const ScriptedConsole* running = nullptr;
const MemoryDisk* runningDisk = nullptr;

void showRun() {
  if (!running || !std::getenv("PROMPT_FUZZ_SHOW")) return;
  std::fprintf(stderr, "%s\n", running->transcript().c_str());
  auto state = runningDisk->files.find(kStateFileName);
  if (state != runningDisk->files.end()) std::fprintf(stderr, "%s:\n%s\n", kStateFileName, state->second.c_str());
}

void require(bool ok, const std::string& what) {
  if (ok) return;
  showRun();
  std::fprintf(stderr, "prompt: %s\n", what.c_str());
  std::abort();
}

struct Options {
  bool clock, hardCopy, wholeExchange, separate;
  int sheets;
  int overflowSlots;
};

std::vector<std::string> setUpScript(const Options& o) {
  // The last two share their first 5 characters, all the log keeps.
  const char* bands[] = {"20", "40", "10GHZNB", "10GHZ"};
  std::vector<std::string> lines = {o.clock ? "Y" : "N", "N", o.hardCopy ? "Y" : "N"};
  if (o.hardCopy) lines.push_back("");
  lines.push_back("FUZZ TEST");
  lines.push_back(std::to_string(o.sheets));
  for (int i = 0; i < o.sheets; ++i) {
    lines.push_back(bands[i]);
    lines.push_back(std::to_string(i + 1));
  }
  if (o.sheets > 1) lines.push_back(o.separate ? "Y" : "N");
  lines.push_back(o.wholeExchange ? "Y" : "N");
  if (!o.clock) lines.push_back("12/21/26");
  if (o.sheets > 1) lines.push_back("20");
  lines.push_back("SSB");
  lines.push_back("");
  if (!o.clock) lines.push_back("1800");
  return lines;
}

// Resumes what the program saved, as its next start would, and checks it:
// no state the program writes may be refused by its own resume, and the
// resumed tables must agree with the log and its companion file.
void checkSave(MemoryDisk& disk) {
  if (!disk.files.count(kStateFileName)) return;
  MemoryDisk copy;
  copy.files = disk.files;
  StationRig rig;
  ContestState& loaded = rig.state;
  try {
    resumeContest(rig.station, copy);
  } catch (const ProgramEnd& end) {
    require(false, std::string("the program's own save is refused by its resume: ") + end.what());
  }
  loaded.firstOverflowSlot = static_cast<real>(kHeadsPerSheet * loaded.sheets() + 1);
  require(brokenInvariant(loaded).empty(), "the program's own save breaks a rule: " + brokenInvariant(loaded));

  const std::string& log = copy.files[kLogFileName];
  const std::string& companions = copy.files[kCompanionFileName];
  require(log.size() % kQsoRecordSize == 0, "the log holds part of a record");
  std::vector<int> logged(static_cast<std::size_t>(loaded.sheets()) + 1, 0);
  for (int n = 1; n < loaded.nextQsoNumber; ++n) {
    std::optional<QsoCompanion> companion = companionOf(companions, log, n, loaded);
    require(companion.has_value(), "QSO " + std::to_string(n) + " has no companion record to believe");
    std::string call = parseQsoRecord(log.substr(static_cast<std::size_t>(n - 1) * kQsoRecordSize)).call;
    call.erase(call.find(' ') == std::string::npos ? call.size() : call.find(' '));
    if (call == "*") continue;
    logged[static_cast<std::size_t>(companion->sheet)] += 1;
    loaded.currentSheet = static_cast<real>(companion->sheet);
    loaded.checkedCall = call;
    checkCall(loaded);
    require(loaded.entryStatus == kStatusStop,
            "the call of QSO " + std::to_string(n) + " is not in the dupe table of its sheet");
  }
  for (int p = 1; p <= loaded.sheets(); ++p)
    require(logged[static_cast<std::size_t>(p)] == loaded.sheetQsoCount[p],
            "sheet " + std::to_string(p) + " counts " + std::to_string(loaded.sheetQsoCount[p]) + " QSOs, its log " +
                std::to_string(logged[static_cast<std::size_t>(p)]));
}

// The contest a resume of the disk gives: its state and its log.
std::string resumedContest(const MemoryDisk& disk) {
  if (!disk.files.count(kStateFileName)) return {};
  MemoryDisk copy;
  copy.files = disk.files;
  StationRig rig;
  try {
    resumeContest(rig.station, copy);
  } catch (const ProgramEnd& end) {
    return std::string("REFUSED: ") + end.what();
  }
  std::string log = copy.files[kLogFileName];
  return composeStateFile(rig.state) + log.substr(0, static_cast<std::size_t>(rig.state.nextQsoNumber - 1) * kQsoRecordSize);
}

// Checks the save whenever it changed, each time the program waits for a
// line: the moment the operator could cut the run off.  What is not yet
// flushed may wait for the next save only while the journal holds it: a
// power cut then resumes the same contest.
class CheckingConsole : public ScriptedConsole {
 public:
  CheckingConsole(std::vector<std::string> input, MemoryDisk& disk) : ScriptedConsole(std::move(input)), disk_(disk) {}
  std::optional<std::string> readLine() override {
    std::string saved = fileOf(kStateFileName) + fileOf(kJournalFileName);
    if (saved != lastChecked_) {
      checkSave(disk_);
      MemoryDisk cut = disk_;
      cut.powerCut();
      require(resumedContest(cut) == resumedContest(disk_), "the program waits for a line with changes not on the disk");
      lastChecked_ = saved;
    }
    return ScriptedConsole::readLine();
  }

 private:
  std::string fileOf(const char* name) const {
    auto found = disk_.files.find(name);
    return found == disk_.files.end() ? std::string() : found->second;
  }

  MemoryDisk& disk_;
  std::string lastChecked_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  Options options{(data[0] & 1) != 0, (data[0] & 2) != 0,       (data[0] & 4) != 0,
                  (data[0] & 8) != 0, ((data[0] >> 4) & 3) + 1, kOverflowSlots[data[0] >> 6]};
  std::vector<std::string> lines = setUpScript(options);
  std::string_view typed(reinterpret_cast<const char*>(data) + 1, size - 1);
  while (!typed.empty()) {
    std::size_t end = typed.find('\n');
    lines.emplace_back(typed.substr(0, end));
    typed.remove_prefix(end == std::string_view::npos ? typed.size() : end + 1);
  }

  MemoryDisk disk;
  CheckingConsole console(std::move(lines), disk);
  running = &console;
  runningDisk = &disk;
  FixedClock clock({2026, 12, 21, 18, 30, 0});
  RecordingPrinter printer;
  int heads = kHeadsPerSheet * options.sheets;
  double freeBytes = 6.0 * (heads + options.overflowSlots) + 2000 + 800.0 * options.sheets;
  MemoryLockFolder folder;
  MemoryFolderLock lock(folder);
  int exit = runQsokeeper(console, clock, printer, disk, lock, freeBytes);

  showRun();
  require(exit == kExitQrt || exit == kExitStopped, "the run ended with a fault: exit " + std::to_string(exit));
  checkSave(disk);
  for (const auto& [name, contents] : disk.files)
    require(name == kLogFileName || name == kCompanionFileName || name == kStateFileName || name == kSlotFileName ||
                name == kJournalFileName,
            "the run left the file " + name);
  if (!options.hardCopy) require(printer.lines.empty(), "printed without hard copy");
  for (const std::string& line : printer.lines)
    require(line.find('\n') == std::string::npos, "a printer line holds a line end");
  return 0;
}
