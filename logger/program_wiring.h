// The whole logger put together: the command rows and start-up steps of
// every folder entered into one table, around one contest state.
#pragma once

#include <functional>

#include "core/clock.h"
#include "core/console.h"
#include "core/printer.h"
#include "contest/disk.h"
#include "contest/folder_lock.h"
#include "rig/radio_link.h"
#include "contest/team_options.h"
#include "scp/scp_part.h"

namespace qso {

enum ExitCode { kExitQrt = 0, kExitFault = 1, kExitStopped = 2 };

// The parts of their own a run may have; none unless given.
struct ProgramParts {
  // The radio the sheet and the mode follow (rig/); it must outlive the run.
  Radio* radio = nullptr;
  RadioTiming radioTiming{};
  // With a server to link to, the station is a position of the contest's team (team/).
  team::TeamOptions team{};
  // Super check partial and call history (scp/), with --scp or --call-history.
  scp::ScpOptions scp{};
};

// Runs qsokeeper from the banner to its end and returns the exit code.
// `lock` is the lock of the folder `disk` works in: the run holds it alone
// from before the banner to its end, or is refused.  `stopSignalled` tells
// whether input ended because of a stop signal.
int runQsokeeper(
    Console& console, Clock& clock, Printer& printer, Disk& disk, FolderLock& lock, double freeBytes,
    const std::function<bool()>& stopSignalled = [] { return false; }, const ProgramParts& parts = {});

}  // namespace qso
