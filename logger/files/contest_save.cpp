#include "files/contest_save.h"

#include <string>
#include <vector>

#include "contest/slot_file.h"
#include "contest/state_file.h"

namespace qso {

namespace {

bool present(Disk& disk, const char* name) {
  DiskStatus status = disk.exists(name);
  if (status == DiskFault::notFound) return false;
  check(status);
  return true;
}

// Reads the state file in place and the slot file that belongs to it into
// `state`, and tells which that was.  A "DUPELOGB.NEW" beside no
// "DUPELOGA.NEW" is the slot file of a save that counted before renaming
// it, or a stray copy: it is taken only when it agrees with the state in
// every way the state can tell, else "DUPELOGB" when that agrees.
DiskStatus loadSavedPair(Disk& disk, ContestState& state, const char** slotName) {
  std::string stateFile;
  DiskStatus status = disk.readFile(kStateFileName, &stateFile);
  if (!status.ok()) return status;
  std::vector<SlotFileRule> candidates;
  if (!present(disk, kNewStateFileName) && present(disk, kNewSlotFileName))
    candidates.push_back({kNewSlotFileName, true});
  candidates.push_back({kSlotFileName, false});

  DiskStatus refused;
  for (const SlotFileRule& candidate : candidates) {
    std::string slotFile;
    DiskStatus read = disk.readFile(candidate.name, &slotFile);
    // A save never leaves a link as its slot file: a planted one is a stray.
    if (read == DiskFault::link && candidate.name == kNewSlotFileName) continue;
    if (!read.ok() && read != DiskFault::notFound) return read;
    DiskStatus loaded = readSavedContest(stateFile, slotFile, state, candidate);
    if (loaded.ok()) {
      *slotName = candidate.name == kNewSlotFileName ? kNewSlotFileName : kSlotFileName;
      return loaded;
    }
    if (loaded.file() != candidate.name) return loaded;  // the state file's own fault
    refused = refused.ok() ? loaded : refused.andThen(loaded);
  }
  return refused;
}

// A save cut off after its state file counted: its slot file is put in
// place before a new save could overwrite it.  A stray "DUPELOGB.NEW" goes,
// so that this save's own cannot be taken for the slot file of the state
// in place before its state file counts.
void finishCountedSave(Disk& disk) {
  if (present(disk, kNewStateFileName) || !present(disk, kNewSlotFileName)) return;
  ContestState scratch;
  const char* belonging = nullptr;
  if (loadSavedPair(disk, scratch, &belonging).ok() && belonging == kNewSlotFileName)
    check(disk.rename(kNewSlotFileName, kSlotFileName));
  else check(disk.remove(kNewSlotFileName));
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

void resumeContest(Station& station, Disk& disk) {
  ContestState loaded = station.state;
  const char* slotName = nullptr;
  check(loadSavedPair(disk, loaded, &slotName));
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
