// qsoexport: run in a contest's folder after QRT.
#include <cstdio>
#include <cstdlib>

#include "console/console.h"
#include "contest/program_end.h"
#include "console/screen.h"
#include "system/standard_descriptors.h"
#include "export_options.h"
#include "export_run.h"
#include "contest/disk.h"
#include "contest/folder_lock.h"
#include "merged/team_export.h"
#include "project_version.h"
#include "contest/team_stream.h"

// A command line the program cannot take, as other tools say it.
constexpr int kUsageError = 2;

int main(int argc, char** argv) {
  if (!sys::openStandardDescriptors(sys::ClosedStream::asEmpty)) return qso::kExportFailed;
  qso::ParsedExportOptions parsed =
      qso::parseExportOptions({argv + 1, argv + argc}, [](const char* name) { return std::getenv(name); });
  if (!parsed.error.empty()) {
    std::fprintf(stderr, "qsoexport: %s\n%s", parsed.error.c_str(), qso::exportUsage().c_str());
    return kUsageError;
  }
  if (parsed.options.help) {
    std::fputs(qso::exportUsage().c_str(), stdout);
    return 0;
  }
  if (parsed.options.version) {
    std::printf("qsoexport %s\n", kProjectVersion);
    return 0;
  }
  // A team's log is read by the team's module: it must be there before anything is asked.
  if (std::string why; (parsed.options.team.enabled() || !parsed.options.folders.empty()) &&
                       !qso::team::teamModuleOpens(&why)) {
    std::fprintf(stderr, "qsoexport: %s\n", why.c_str());
    return kUsageError;
  }
  qso::TerminalConsole console;
  qso::Screen screen(console);
  qso::RealDisk disk(".");
  qso::FlockFolderLock lock(".");
  const qso::ExportOptions& options = parsed.options;
  try {
    // A team's log goes to the current folder, which is no position's unless named among them.
    if (options.team.enabled()) return qso::runServerExport(screen, disk, options.team);
    if (!options.folders.empty()) return qso::runFoldersExport(screen, disk, options.folders);
    return qso::runExport(screen, disk, lock);
  } catch (const qso::ProgramEnd& end) {
    // Input ended before the files were written: nothing was changed.
    screen.line();
    screen.line(std::string(end.what()) + ". NOTHING WRITTEN.");
    return qso::kExportFailed;
  }
}
