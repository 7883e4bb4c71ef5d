#include "files/contest_save.h"

#include <string>

#include "files/slot_file.h"
#include "files/state_file.h"

namespace qso {

namespace {

bool present(Disk& disk, const char* name) {
  DiskStatus status = disk.exists(name);
  if (status == DiskFault::notFound) return false;
  check(status);
  return true;
}

// A save cut off after its state file counted: its slot file is put in
// place before a new save could overwrite it.
void finishCountedSave(Disk& disk) {
  if (present(disk, kNewStateFileName) || !present(disk, kNewSlotFileName)) return;
  check(disk.rename(kNewSlotFileName, kSlotFileName));
  check(disk.flushFolder());
}

void writeFlushed(Disk& disk, const char* name, std::string_view contents) {
  check(disk.writeFile(name, contents));
  check(disk.flushFile(name));
}

// Puts `contents` under the temporary name `name`, written over the file
// the save before kept as `spare`.  The spare is taken only when no save
// was cut off with `name` in place: a save cut off between keeping and
// replacing leaves the spare a second name of the file in use.
void writeOverSpare(Disk& disk, const char* name, const char* spare, std::string_view contents) {
  if (!present(disk, name) && present(disk, spare)) check(disk.rename(spare, name));
  check(disk.overwriteFile(name, contents));
  check(disk.flushFile(name));
}

// Keeps the file about to be replaced for the next save to write over.
void keepAsSpare(Disk& disk, const char* name, const char* spare) {
  if (present(disk, name) && !present(disk, spare)) check(disk.link(name, spare));
}

}  // namespace

void saveContest(Station& station, Disk& disk, std::string_view trailer) {
  std::string stateFile = composeStateFile(station.state);
  stateFile += trailer;
  std::string slotFile = composeSlotFile(station.state);

  finishCountedSave(disk);
  writeFlushed(disk, kNewStateFileName, stateFile);
  writeFlushed(disk, kNewSlotFileName, slotFile);
  check(disk.flushFolder());
  check(disk.rename(kNewStateFileName, kStateFileName));
  // The rename must be on the disk before the slot file can change.
  check(disk.flushFolder());
  check(disk.rename(kNewSlotFileName, kSlotFileName));
  check(disk.flushFolder());
  // The spares are only ever read by a later save, and that writes over them.
  for (const char* spare : {kSpareStateFileName, kSpareSlotFileName})
    if (present(disk, spare)) check(disk.remove(spare));
}

void saveAfterChange(Station& station, Disk& disk) {
  std::string stateFile = composeStateFile(station.state);
  std::string slotFile = composeSlotFile(station.state);

  finishCountedSave(disk);
  writeOverSpare(disk, kNewStateFileName, kSpareStateFileName, stateFile);
  // A "DUPELOGB.NEW" without a "DUPELOGA.NEW" counts: its name must not
  // reach the disk first.
  check(disk.flushFolder());
  writeOverSpare(disk, kNewSlotFileName, kSpareSlotFileName, slotFile);
  check(disk.flushFolder());
  keepAsSpare(disk, kStateFileName, kSpareStateFileName);
  check(disk.rename(kNewStateFileName, kStateFileName));
  // The rename must be on the disk before the slot file can change.
  check(disk.flushFolder());
  keepAsSpare(disk, kSlotFileName, kSpareSlotFileName);
  check(disk.rename(kNewSlotFileName, kSlotFileName));
  check(disk.flushFolder());
}

void closeLogAndSave(Station& station, ContestLog& log, Disk& disk) {
  log.close();
  saveContest(station, disk);
}

void resumeContest(Station& station, Disk& disk) {
  std::string stateFile;
  check(disk.readFile(kStateFileName, &stateFile));
  // Without "DUPELOGA.NEW" the last save counted, and a slot file it left
  // under its temporary name is the one that goes with the state file.
  const char* slotName = kSlotFileName;
  if (!present(disk, kNewStateFileName) && present(disk, kNewSlotFileName)) slotName = kNewSlotFileName;
  std::string slotFile;
  DiskStatus slotStatus = disk.readFile(slotName, &slotFile);
  if (slotStatus != DiskFault::notFound) check(slotStatus);

  ContestState loaded = station.state;
  check(readSavedContest(stateFile, slotFile, loaded, slotName));
  // A log cut short would leave holes under the next QSOs.
  check(checkLogHoldsQsos(disk, static_cast<int>(loaded.nextQsoNumber) - 1));
  station.state = std::move(loaded);
}

void closeAllFiles(ContestLog& log) { log.close(); }

void saveAndReopen(Station& station, ContestLog& log, Disk& disk) {
  // The contest goes on: the next save writes over what this one keeps.
  saveAfterChange(station, disk);
  closeAllFiles(log);
  log.open();
}

void addSaveCommand(CommandTable& table, Station& station, ContestLog& log, Disk& disk) {
  table.add("SAVE", [&station, &log, &disk] { saveAndReopen(station, log, disk); });
}

}  // namespace qso
