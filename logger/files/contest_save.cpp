#include "files/contest_save.h"

#include <string>
#include <string_view>
#include <vector>

#include "contest/slot_file.h"
#include "contest/state_file.h"
#include "contest/contest_journal.h"

namespace qso {

namespace {

// A save cut off after its state file counted: its slot file is put in
// place before a new save could overwrite it.  A stray "DUPELOGB.NEW" goes,
// so that this save's own cannot be taken for the slot file of the state
// in place before its state file counts.
void finishCountedSave(Disk& disk) {
  if (present(disk, kNewStateFileName) || !present(disk, kNewSlotFileName)) return;
  ContestState scratch;
  const char* belonging = nullptr;
  // Compared as text: each file may hold its own copy of the name.
  if (loadSavedPair(disk, scratch, &belonging).ok() && belonging && std::string_view(belonging) == kNewSlotFileName)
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

// Before a save counts the journal must exist, its name flushed with the
// save's own, and be marked with the save.  (The log records written since
// the last save, durable until now by the journal only, are flushed by the
// log before: ContestLog::flush.)
void beforeCheckpoint(Disk& disk, const ContestState& state, std::uint32_t saveCheck) {
  if (!present(disk, kJournalFileName)) {
    check(disk.writeFile(kJournalFileName, ""));
    return;
  }
  check(disk.appendFile(kJournalFileName, journalSaveMark(state, saveCheck)));
  check(disk.flushFile(kJournalFileName));
}

// The save counted: what the journal held is in it.  One chunk of zeros
// stays, for the next entries to be written over in place.
void emptyJournal(Disk& disk) {
  check(disk.overwriteFile(kJournalFileName, std::string(static_cast<std::size_t>(kJournalChunk), '\0')));
  check(disk.flushFile(kJournalFileName));
}

// Writes the records a journal carried into the log and its companion.
void writeJournalRecords(Disk& disk, const std::vector<JournalRecord>& records) {
  if (records.empty()) return;
  std::unique_ptr<RecordFile> log, companions;
  bool created = disk.exists(kLogFileName) == DiskFault::notFound || disk.exists(kCompanionFileName) == DiskFault::notFound;
  check(disk.openRecordFile(kLogFileName, &log));
  check(disk.openRecordFile(kCompanionFileName, &companions));
  for (const JournalRecord& record : records) {
    check(companions->writeAt(record.companionOffset, record.companionRecord));
    check(log->writeAt(static_cast<std::uint64_t>(record.qso - 1) * kQsoRecordSize, record.logRecord));
  }
  check(companions->flush());
  check(log->flush());
  if (created) check(disk.flushFolder());
}

}  // namespace



void saveContest(Station& station, Disk& disk, std::string_view trailer) {
  std::string stateFile = composeStateFile(station.state);
  std::string slotFile = composeSlotFile(station.state);
  std::uint32_t saveCheck = saveCheckOfFiles(stateFile, slotFile);
  stateFile += trailer;

  finishCountedSave(disk);
  beforeCheckpoint(disk, station.state, saveCheck);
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
  emptyJournal(disk);
}

void saveAfterChange(Station& station, Disk& disk) {
  std::string stateFile = composeStateFile(station.state);
  std::string slotFile = composeSlotFile(station.state);

  finishCountedSave(disk);
  beforeCheckpoint(disk, station.state, saveCheckOfFiles(stateFile, slotFile));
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
  emptyJournal(disk);
}

void resumeContest(Station& station, Disk& disk) { resumeContest(station, disk, nullptr); }

void resumeContest(Station& station, Disk& disk, PairOnDisk* onDisk) {
  ContestState loaded = station.state;
  std::vector<JournalRecord> records;
  PairOnDisk found;
  // One copy of the state, its own: a fault leaves the station's as it was.
  check(loadResumedInPlace(disk, loaded, &records, &found));
  writeJournalRecords(disk, records);
  // A log cut short would leave holes under the next QSOs.
  check(checkLogHoldsQsos(disk, static_cast<int>(loaded.nextQsoNumber) - 1));
  // A journal replayed, a save cut off or a final report after the state:
  // the pair is not yet the state resumed.
  if (!records.empty() || found.stateText != composeStateFile(loaded) || present(disk, kNewStateFileName) ||
      present(disk, kNewSlotFileName))
    found = PairOnDisk{};
  station.state = std::move(loaded);
  if (onDisk) *onDisk = std::move(found);
}

void closeAllFiles(ContestLog& log) { log.close(); }

void saveAndReopen(Station& station, ContestLog& log, Disk& disk) {
  // The contest goes on: the next save writes over what this one keeps.
  log.flush();
  saveAfterChange(station, disk);
  closeAllFiles(log);
  log.open();
}

void addSaveCommand(CommandTable& table, Station& station, ContestLog& log, Disk& disk) {
  table.add("SAVE", [&station, &log, &disk] { saveAndReopen(station, log, disk); });
}

}  // namespace qso
