// The whole logger put together: the command rows and start-up steps of
// every folder entered into one table, around one contest state.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "contest/rules.h"

#include "core/clock.h"
#include "core/console.h"
#include "core/printer.h"
#include "contest/disk.h"
#include "contest/folder_lock.h"
#include "keyer/keyer.h"
#include "line_editor/editing_console.h"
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
  // With a keyer, messages go out on the keys and on Enter (keyer/); the
  // keyer and the player must outlive the run.
  keyer::Keyer* keyer = nullptr;
  bool keyerOnRadio = false;  // or the radio's own keyer, through its link
  keyer::SoundPlayer* soundPlayer = nullptr;
  std::string stationCall;  // --call; asked once when empty
  // The console's line editor, when it reads the keys itself: F1-F12, Esc,
  // Page Up/Down and Ctrl-T go to the keyer; `lineBelow` shows under the prompt.
  editor::EditingConsole* lineEditor = nullptr;
  std::function<std::string(const std::string& line)> lineBelow;
  // The contest's rules, with --contest; a resumed contest finds its own.
  std::optional<contest::Rules> rules{};
};

// Runs qsokeeper from the banner to its end and returns the exit code.
// `lock` is the lock of the folder `disk` works in: the run holds it alone
// from before the banner to its end, or is refused.  `stopSignalled` tells
// whether input ended because of a stop signal.
int runQsokeeper(
    Console& console, Clock& clock, Printer& printer, Disk& disk, FolderLock& lock, double freeBytes,
    const std::function<bool()>& stopSignalled = [] { return false; }, const ProgramParts& parts = {});

}  // namespace qso
