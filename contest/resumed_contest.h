// Reading a contest back from its folder: the save pair ("DUPELOGA" and
// "DUPELOGB", or the slot file of a save cut off) and the journal replayed
// onto it.  The logger's resume and the export both read a contest so; only
// the logger writes it (logger/files/contest_save.h).
#pragma once

#include <string>
#include <vector>

#include "contest/contest_journal.h"
#include "contest/contest_state.h"
#include "contest/disk.h"

namespace qso {

// What a resume found on the disk: whether the pair in place is exactly
// the save of the resumed state (no journal replayed onto it, no save cut
// off beside it, no final report after it), and if so its two files.  The run then needs no save of its own before its first change.
struct PairOnDisk {
  bool isResumedState = false;
  std::string stateText, slotFile;
};

// The save pair, then the journal replayed onto it (contest/contest_journal.h):
// the saved members of `state` as they were at the last prompt, and the
// log records the journal carried.  Reads only; on a fault `state` is left
// as it was.  The resume, and every reader of a contest's folder.
DiskStatus loadResumedContest(Disk& disk, ContestState& state, std::vector<JournalRecord>* records);

// For readers that read the state file alone (the export): when the
// journal holds changes after the save, the state as loadResumedContest
// gives it; else `state` stays as read.
DiskStatus readJournalledContest(Disk& disk, ContestState& state, std::vector<JournalRecord>* records);

// The pair alone, into `state`; `*slotName` tells which slot file it was
// ("DUPELOGB", or "DUPELOGB.NEW" of a save that counted before renaming it).
DiskStatus loadSavedPair(Disk& disk, ContestState& state, const char** slotName, PairOnDisk* onDisk = nullptr);

// The same reading into the caller's own copy, without copying the state:
// on a fault `loaded` may hold the pair without the journal.  With `onDisk`,
// what was found of the pair, for the resume to judge.
DiskStatus loadResumedInPlace(Disk& disk, ContestState& loaded, std::vector<JournalRecord>* records,
                              PairOnDisk* onDisk);

}  // namespace qso
