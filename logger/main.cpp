#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "core/console.h"
#include "system/standard_descriptors.h"
#include "contest/disk.h"
#include "contest/file_names.h"
#include "contest/folder_lock.h"
#include "program_options.h"
#include "program_wiring.h"
#include "project_version.h"
#include "rig/hamlib_module.h"
#include "team/nats_module.h"

namespace {

// The printer: $QSOKEEPER_PRINTER, or the hard-copy file in the current folder.
std::string printerPath() {
  const char* path = std::getenv("QSOKEEPER_PRINTER");
  return path && *path ? path : qso::kHardCopyFileName;
}

// The free memory the dupe table may take; the capacity rule bounds the
// table by its 16-bit slot numbers anyway.
double freeMemoryBytes() {
  long pages = sysconf(_SC_AVPHYS_PAGES);
  long pageSize = sysconf(_SC_PAGESIZE);
  if (pages <= 0 || pageSize <= 0) return 1e9;
  return static_cast<double>(pages) * static_cast<double>(pageSize);
}

// A command line the program cannot take, as other tools say it.
constexpr int kUsageError = 2;

}  // namespace

int main(int argc, char** argv) {
  if (!sys::openStandardDescriptors(sys::ClosedStream::asEmpty)) return qso::kExitFault;
  qso::ParsedOptions parsed =
      qso::parseProgramOptions({argv + 1, argv + argc}, [](const char* name) { return std::getenv(name); });
  // A radio's address is read by hamlib's module: without it, that alone is said.
  if (!parsed.error.empty() && !qso::hamlibRefusal().empty()) {
    std::fprintf(stderr, "qsokeeper: %s\n", qso::hamlibRefusal().c_str());
    return kUsageError;
  }
  if (!parsed.error.empty()) {
    std::fprintf(stderr, "qsokeeper: %s\n%s", parsed.error.c_str(), qso::programUsage().c_str());
    return kUsageError;
  }
  if (parsed.options.help) {
    std::fputs(qso::programUsage().c_str(), stdout);
    return 0;
  }
  if (parsed.options.version) {
    std::printf("qsokeeper %s\n", kProjectVersion);
    return 0;
  }
  std::unique_ptr<qso::Radio> radio;
  qso::ProgramParts parts;
  if (parsed.options.radio) {
    std::string error;
    radio = qso::openHamlibRadio(*parsed.options.radio, parts.radioTiming.answerLimit, &error);
    if (!radio) {
      std::fprintf(stderr, "qsokeeper: %s\n", error.c_str());
      return kUsageError;
    }
    parts.radio = radio.get();
  }
  parts.team = parsed.options.team;
  // The team's client must be there before anything is asked.
  if (std::string why; parts.team.enabled() && !qso::team::teamModuleOpens(&why)) {
    std::fprintf(stderr, "qsokeeper: %s\n", why.c_str());
    return kUsageError;
  }
  parts.scp = parsed.options.scp;
  parts.scp.everyCall = !isatty(STDIN_FILENO);
  // The team's token only from the environment, never from the command line.
  if (const char* token = std::getenv("QSOKEEPER_TEAM_TOKEN"); token && parts.team.enabled()) parts.team.token = token;
  qso::TerminalConsole::catchStopSignals();
  qso::TerminalConsole console;
  qso::SystemClock clock;
  qso::FilePrinter printer(printerPath());
  qso::RealDisk disk;
  qso::FlockFolderLock lock;
  int code = qso::runQsokeeper(console, clock, printer, disk, lock, freeMemoryBytes(),
                               &qso::TerminalConsole::stopSignalled, parts);
  // Give the terminal its own colours back.
  if (isatty(STDOUT_FILENO)) console.write("\x1b[0m");
  return code;
}
