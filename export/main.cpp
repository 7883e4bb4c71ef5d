// qsoexport: run in a contest's folder after QRT.
#include <cstdio>

#include "core/console.h"
#include "core/program_end.h"
#include "core/screen.h"
#include "core/standard_descriptors.h"
#include "export_run.h"
#include "files/disk.h"
#include "files/folder_lock.h"

int main() {
  if (!qso::openStandardDescriptors()) return qso::kExportFailed;
  qso::TerminalConsole console;
  qso::Screen screen(console);
  qso::RealDisk disk(".");
  qso::FlockFolderLock lock(".");
  try {
    return qso::runExport(screen, disk, lock);
  } catch (const qso::ProgramEnd& end) {
    // Input ended before the files were written: nothing was changed.
    screen.line();
    screen.line(std::string(end.what()) + ". NOTHING WRITTEN.");
    return qso::kExportFailed;
  }
}
