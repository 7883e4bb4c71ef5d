#include "program_wiring.h"

#include "core/command_table.h"
#include "core/operating_time.h"
#include "core/program_end.h"
#include "core/screen.h"
#include "core/startup.h"
#include "entry/band_mode_date.h"
#include "entry/delete_last.h"
#include "entry/edit_qso.h"
#include "entry/qso_entry.h"
#include "entry/status_display.h"
#include "files/contest_log.h"
#include "files/contest_save.h"
#include "files/final_report.h"

namespace qso {

namespace {

// Saves after every change to the saved state, so that a run that is cut
// off at any moment loses at most the entry being typed.
class AutoSave {
 public:
  AutoSave(Station& station, Disk& disk) : station_(station), disk_(disk) {}

  // A save cut off by its own fault is not tried again.
  void save() {
    midChange_ = true;
    saveAfterChange(station_, disk_);
    midChange_ = false;
  }

  // Wraps a row: saves when the row may have changed the saved state.  A
  // fault inside such a row may leave the state half changed, or lie in a
  // save itself: the save on the disk then stays as it is.
  std::function<void()> around(std::function<void()> run, bool (AutoSave::*changed)()) {
    return [this, run = std::move(run), changed] {
      before_ = station_.state.nextQsoNumber;
      undoBefore_ = station_.state.undoSlot;
      midChange_ = true;
      run();
      if ((this->*changed)()) save();
      midChange_ = false;
    };
  }
  // A call entry changes the state only by logging a QSO.
  bool logged() { return station_.state.nextQsoNumber != before_; }
  // X changes it only when there was something to take back.
  bool tookBack() { return undoBefore_ != 0; }
  // An edit may change the tables without changing any count.
  bool always() { return true; }
  // Rows that save by themselves.
  bool never() { return false; }

  // Whether the state is whole: no row that changes or saves it was cut off.
  bool stateIsWhole() const { return !midChange_; }

 private:
  Station& station_;
  Disk& disk_;
  real before_ = 0;
  int16 undoBefore_ = 0;
  bool midChange_ = false;
};

void wrapRow(CommandTable& table, const std::string& word, AutoSave& autoSave,
             bool (AutoSave::*changed)()) {
  for (CommandRow& row : table.rows)
    if (row.word == word) row.run = autoSave.around(row.run, changed);
}

}  // namespace

int runQsokeeper(Console& console, Clock& clock, Printer& printer, Disk& disk, FolderLock& lock,
                 double freeBytes, const std::function<bool()>& stopSignalled) {
  ContestState state;
  Screen screen(console);
  // Two programs on one contest would write over each other's records and
  // saves: before anything of the folder is read or written, it is ours.
  LockResult locked = lock.take(LockKind::alone);
  if (locked.status != LockStatus::taken) {
    if (locked.status == LockStatus::heldAlone)
      screen.line("ANOTHER QSOKEEPER IS USING THE CONTEST IN THIS FOLDER.");
    else if (locked.status == LockStatus::heldShared)
      screen.line("QSOEXPORT IS READING THE CONTEST IN THIS FOLDER. START AGAIN WHEN IT HAS ENDED.");
    else
      screen.line(locked.fault);
    return kExitFault;
  }
  Station station{state, screen, clock, printer};
  ContestLog log(disk, state);
  AutoSave autoSave(station, disk);
  bool contestExists = false;

  CommandTable table;
  addTimeCommands(table, station, [&] { saveAndReopen(station, log, disk); });
  addSaveCommand(table, station, log, disk);
  addScoreCommands(table, station, log, disk);
  addBandModeDateCommands(table, station);
  addStatusCommand(table, station);
  addEntryCommands(table, station, log);
  table.callEntry = autoSave.around(table.callEntry, &AutoSave::logged);
  wrapRow(table, "X", autoSave, &AutoSave::tookBack);
  wrapRow(table, "EDIT", autoSave, &AutoSave::always);
  wrapRow(table, "QRX", autoSave, &AutoSave::always);  // the new period's start
  wrapRow(table, "SAVE", autoSave, &AutoSave::never);
  wrapRow(table, "QRT", autoSave, &AutoSave::never);

  StartupSteps steps;
  steps.resumeContest = [&] { resumeContest(station, disk); };
  steps.contestExists = [&] { contestExists = true; };
  steps.openContestLog = [&] { log.open(); };
  steps.changeDate = [&] { changeDate(station); };
  steps.printContestHeader = [&] { printContestHeader(station); };
  steps.changeBand = [&] { changeBand(station); };
  steps.changeMode = [&] { changeMode(station); };
  steps.beforePrompt = [&] { autoSave.save(); };

  try {
    startProgram(station, freeBytes, steps, table);
    return kExitQrt;
  } catch (const ProgramEnd& end) {
    screen.print(screen.column() > 0 ? "\n" : "");
    if (end.kind() == ProgramEnd::Kind::fault) {
      // A fault outside the saving rows (the printer at start-up or at a
      // QSY, say) leaves a whole state: it is saved before the run ends.
      // Inside them, the save on the disk is the last whole state.
      if (contestExists && autoSave.stateIsWhole()) {
        try {
          autoSave.save();
        } catch (const ProgramEnd&) {
          // The save's own fault: the message below names the first one.
        }
      }
      screen.line(end.what());
      return kExitFault;
    }
    std::string why = stopSignalled() ? "STOPPED." : "END OF INPUT.";
    if (!contestExists) {
      screen.line(why + " NOTHING SAVED.");
      return kExitStopped;
    }
    try {
      log.close();
      saveContest(station, disk);
    } catch (const ProgramEnd& saveFault) {
      screen.line(why + " SAVE FAILED: " + saveFault.what());
      return kExitFault;
    }
    screen.line(why + " CONTEST SAVED.");
    return kExitStopped;
  }
}

}  // namespace qso
