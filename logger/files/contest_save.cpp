#include "files/contest_save.h"

#include <string>
#include <vector>

#include "contest/slot_file.h"
#include "contest/state_file.h"
#include "files/contest_journal.h"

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
DiskStatus loadSavedPair(Disk& disk, ContestState& state, const char** slotName, PairOnDisk* onDisk = nullptr) {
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
      if (onDisk && candidate.name == kSlotFileName && candidates.size() == 1 &&
          slotFile.size() == static_cast<std::size_t>(state.lastSlotUsed) * kDupeSlotRecordSize) {
        // The slot file round-trips when it holds exactly the slots in use;
        // the state text is compared whole by the caller.
        onDisk->isResumedState = true;
        onDisk->stateText = std::move(stateFile);
        onDisk->slotFile = std::move(slotFile);
      }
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

// The save counted: what the journal held is in it.
void emptyJournal(Disk& disk) {
  check(disk.overwriteFile(kJournalFileName, ""));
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

namespace {

// In place: on a fault `loaded` may hold the pair without the journal.
DiskStatus loadResumedInPlace(Disk& disk, ContestState& loaded, std::vector<JournalRecord>* records,
                              PairOnDisk* onDisk) {
  const char* slotName = nullptr;
  DiskStatus status = loadSavedPair(disk, loaded, &slotName, onDisk);
  if (!status.ok()) return status;
  std::string journal;
  status = disk.readFile(kJournalFileName, &journal);
  if (status == DiskFault::notFound) journal.clear();
  else if (!status.ok()) return status;
  // Entries after the pair, replayed or not: the pair is not the state.
  if (onDisk && journal.find_first_not_of('\0') != std::string::npos) *onDisk = PairOnDisk{};
  std::vector<JournalRecord> found;
  status = replayJournal(journal, loaded, &found);
  if (!status.ok()) return status;
  *records = std::move(found);
  return {};
}

}  // namespace

DiskStatus loadResumedContest(Disk& disk, ContestState& state, std::vector<JournalRecord>* records) {
  ContestState loaded = state;
  DiskStatus status = loadResumedInPlace(disk, loaded, records, nullptr);
  if (status.ok()) state = std::move(loaded);
  return status;
}

DiskStatus readJournalledContest(Disk& disk, ContestState& state, std::vector<JournalRecord>* records) {
  std::string journal;
  DiskStatus status = disk.readFile(kJournalFileName, &journal);
  if (status == DiskFault::notFound) return {};
  if (!status.ok()) return status;
  if (journal.find_first_not_of('\0') == std::string::npos) return {};
  return loadResumedContest(disk, state, records);
}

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
