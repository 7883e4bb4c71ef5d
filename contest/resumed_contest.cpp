#include "contest/resumed_contest.h"

#include <string>
#include <vector>

#include "contest/file_names.h"
#include "contest/slot_file.h"
#include "contest/state_file.h"

namespace qso {

// Reads the state file in place and the slot file that belongs to it into
// `state`, and tells which that was.  A "DUPELOGB.NEW" beside no
// "DUPELOGA.NEW" is the slot file of a save that counted before renaming
// it, or a stray copy: it is taken only when it agrees with the state in
// every way the state can tell, else "DUPELOGB" when that agrees.
DiskStatus loadSavedPair(Disk& disk, ContestState& state, const char** slotName, PairOnDisk* onDisk) {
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
  if (onDisk && !allZero(journal)) *onDisk = PairOnDisk{};
  std::vector<JournalRecord> found;
  status = replayJournal(journal, loaded, &found);
  if (!status.ok()) return status;
  *records = std::move(found);
  return {};
}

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
  if (allZero(journal)) return {};
  return loadResumedContest(disk, state, records);
}

}  // namespace qso
