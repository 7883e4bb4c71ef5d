// The whole logger, from its start-up questions to QRT or the end of its
// input, driven by typed lines: the prompt, the call entry and every
// command, on an in-memory disk.
//
// Input: one byte of contest options, then the lines typed at the prompt,
// split at LF.  Option bits: 1 clock, 2 hard copy, 4 whole exchange,
// 8 separate multipliers, 0x30 the number of sheets less one, 0xC0 the
// overflow slots of the dupe table (40, 8, 200 or 2000).  A fixed
// set-up for those options is typed first, so the input starts at the
// prompt.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "contest_invariants.h"
#include "core/clock.h"
#include "core/printer.h"
#include "core/scripted_console.h"
#include "files/contest_save.h"
#include "files/memory_disk.h"
#include "files/qso_record.h"
#include "files/state_file.h"
#include "program_wiring.h"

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
  const char* bands[] = {"20", "40", "80", "144MHZFM"};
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

// Loads what the program saved, as a resume would, and checks it.
void checkSave(MemoryDisk& disk) {
  auto state = disk.files.find(kStateFileName);
  if (state == disk.files.end()) return;
  auto slots = disk.files.find(kSlotFileName);
  ContestState loaded;
  DiskStatus result =
      readSavedContest(state->second, slots == disk.files.end() ? std::string() : slots->second, loaded);
  require(result.ok(), "the program's own save does not load: " + result.message());
  loaded.firstOverflowSlot = static_cast<real>(kHeadsPerSheet * loaded.sheets() + 1);
  require(brokenInvariant(loaded).empty(), "the program's own save breaks a rule: " + brokenInvariant(loaded));
  auto log = disk.files.find("CONTSTLG");
  std::size_t records = log == disk.files.end() ? 0 : log->second.size() / kQsoRecordSize;
  require(log == disk.files.end() || log->second.size() % kQsoRecordSize == 0, "the log holds part of a record");
  require(records + 1 >= loaded.nextQsoNumber, "a saved QSO number has no record in the log");
}

// Checks the save whenever it changed, each time the program waits for a
// line: the moment the operator could cut the run off.
class CheckingConsole : public ScriptedConsole {
 public:
  CheckingConsole(std::vector<std::string> input, MemoryDisk& disk)
      : ScriptedConsole(std::move(input)), disk_(disk) {}
  std::optional<std::string> readLine() override {
    auto state = disk_.files.find(kStateFileName);
    if (state != disk_.files.end() && state->second != lastChecked_) {
      checkSave(disk_);
      lastChecked_ = state->second;
    }
    return ScriptedConsole::readLine();
  }

 private:
  MemoryDisk& disk_;
  std::string lastChecked_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  Options options{(data[0] & 1) != 0, (data[0] & 2) != 0, (data[0] & 4) != 0, (data[0] & 8) != 0,
                  ((data[0] >> 4) & 3) + 1, kOverflowSlots[data[0] >> 6]};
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
    require(name == kLogFileName || name == kCompanionFileName || name == kStateFileName || name == kSlotFileName,
            "the run left the file " + name);
  if (!options.hardCopy) require(printer.lines.empty(), "printed without hard copy");
  for (const std::string& line : printer.lines)
    require(line.find('\n') == std::string::npos, "a printer line holds a line end");
  return 0;
}
