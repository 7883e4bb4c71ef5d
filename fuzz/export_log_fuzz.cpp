// The export of a damaged or strange contest log: the input is the bytes
// of CONTSTLG (its records cut, marks misplaced, any byte in any field)
// for the saved contest of the export's tests, exported with every
// question answered.  Whatever the bytes, both files are 7-bit text of
// CR LF lines, the Cabrillo log has one QSO line for each QSO written,
// and a second run writes both files byte for byte the same.  Built
// with EXPORT_WITH_RULES the contest keeps the Sweepstakes rules too, so
// that every exchange goes through them and into their score.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <unistd.h>

#include "contest/program_end.h"
#include "export_run.h"
#include "contest/file_names.h"
#include "export/testing/export_test_contest.h"
#include "contest/testing/memory_disk.h"
#include "contest/testing/memory_folder_lock.h"
#include "testsupport/scripted_console.h"
#ifdef EXPORT_WITH_RULES
#include "contest/rules_library.h"
#include "contest/setup_file.h"
#endif

namespace {

using namespace qso;

void require(bool ok, const char* what) {
  if (ok) return;
  std::fprintf(stderr, "export: %s\n", what);
  std::abort();
}

// The answers of the export's tests, then plenty for the questions a
// damaged log adds (a sheet's band, a mode, a date, a time).
std::vector<std::string> answers() {
  std::vector<std::string> typed = {"W1AW", "ARRL-SS-CW", "SINGLE-OP", "NON-ASSISTED",
                                    "ALL",  "MIXED",      "LOW",       "FIXED",
                                    "ONE",  "",           "",          "",
                                    "",     "",           "",          "",
                                    "",     "#",          "A",         "86",
                                    "CT"};
#ifdef EXPORT_WITH_RULES
  typed.erase(typed.begin(), typed.begin() + 2);  // the call and the contest are the rules'
#endif
  for (int i = 0; i < 40; ++i) typed.insert(typed.end(), {"40", "CW", "CW", "11/08/86", "2100"});
  return typed;
}

bool sevenBitLines(const std::string& file) {
  for (std::size_t i = 0; i < file.size(); ++i) {
    char c = file[i];
    if (c == '\r') {
      if (i + 1 == file.size() || file[i + 1] != '\n') return false;
      ++i;
    } else if (c < ' ' || c > '~') {
      return false;
    }
  }
  return file.empty() || file.ends_with("\r\n");
}

// The records of the ADIF file, read by the fields' lengths (a value may
// hold "<EOR>"); none when a field's length runs past the file.
std::size_t adifRecords(const std::string& adif) {
  std::size_t records = 0;
  std::size_t at = adif.find("<EOH>");
  require(at != std::string::npos, "the ADIF file has no header");
  for (at += 5; (at = adif.find('<', at)) != std::string::npos;) {
    std::size_t close = adif.find('>', at);
    require(close != std::string::npos, "an ADIF tag is not closed");
    std::string tag = adif.substr(at + 1, close - at - 1);
    at = close + 1;
    if (tag == "EOR") {
      ++records;
      continue;
    }
    std::size_t colon = tag.find(':');
    require(colon != std::string::npos && colon + 1 < tag.size(), "an ADIF field has no length");
    std::size_t length = std::strtoul(tag.c_str() + colon + 1, nullptr, 10);
    require(at + length <= adif.size(), "an ADIF field runs past the file");
    at += length;
  }
  return records;
}

std::size_t qsoLines(const std::string& cabrillo) {
  std::size_t lines = 0;
  for (std::size_t at = cabrillo.find("\r\nQSO:"); at != std::string::npos; at = cabrillo.find("\r\nQSO:", at + 1))
    ++lines;
  return lines;
}

}  // namespace

// The country file of a run is read from the disk at every export: a small
// one of two countries keeps the runs fast (the whole packaged file is read
// by the export's own tests).
extern "C" int LLVMFuzzerInitialize(int*, char***) {
  static const std::string path = "/tmp/export-log-fuzz-" + std::to_string(::getpid()) + ".dat";
  if (std::FILE* f = std::fopen(path.c_str(), "w")) {
    std::fputs("United States:            05:  08:  NA:   37.53:    91.67:     5.0:  K:\n"
               "    AA,K,N,W;\n"
               "Canada:                   05:  09:  NA:   44.35:    78.75:     5.0:  VE:\n"
               "    VA,VE,VO,VY;\n",
               f);
    std::fclose(f);
    ::setenv("QSOKEEPER_CTY", path.c_str(), 1);
  }
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > 64 * 1024) return 0;
  static const std::string state = testdataFile("DUPELOGA");
  MemoryDisk disk;
  disk.files[kStateFileName] = state;
  disk.files[kLogFileName] = std::string(reinterpret_cast<const char*>(data), size);
#ifdef EXPORT_WITH_RULES
  static const std::string setup = contest::writeSetup(
      std::get<contest::Rules>(contest::loadRules("ARRL-SS-CW", contest::rulesFolders(""))), {"W1AW", {}}, "");
  disk.files[kContestRulesFileName] = setup;
#endif
  MemoryLockFolder folder;
  for (int run = 0; run < 2; ++run) {
    std::map<std::string, std::string> before = disk.files;
    ScriptedConsole console(run == 0 ? answers() : std::vector<std::string>{});
    Screen screen(console);
    MemoryFolderLock lock(folder);
    ExportExit exit;
    try {
      exit = runExport(screen, disk, lock);
    } catch (const ProgramEnd&) {
      if (run == 1) std::fprintf(stderr, "%s\n", console.transcript().c_str());
      require(run == 0, "the second run asked again");
      return 0;  // more questions than answers: nothing written
    }
    if (exit != kExportDone) return 0;
    const std::string& cabrillo = disk.files["ARRL_SWEEPSTAKES.LOG"];
    const std::string& adif = disk.files["ARRL_SWEEPSTAKES.ADI"];
    require(sevenBitLines(cabrillo), "the Cabrillo log is not 7-bit lines");
    require(sevenBitLines(adif), "the ADIF file is not 7-bit lines");
    require(qsoLines(cabrillo) == adifRecords(adif), "the files hold different QSO counts");
    if (run == 1) require(disk.files == before, "a second run changed a file");
  }
  return 0;
}
