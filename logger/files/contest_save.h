// Saving the contest to "DUPELOGA" and "DUPELOGB", and resuming from them.
//
// A save never touches the previous pair until the new one is whole on the
// disk: both files are written under temporary names, flushed, and then
// renamed over the old ones.  Renaming "DUPELOGA.NEW" is the moment the new
// save counts; a "DUPELOGB.NEW" left behind without a "DUPELOGA.NEW" is the
// slot file that belongs to it, when it agrees with the state file in every
// way the state can tell (a stray copy does not).  The slot file holds
// exactly the slots in use, so records an older, larger save had beyond
// them are gone.
//
// The save during a contest keeps the pair it replaces as
// "DUPELOGA.OLD" and "DUPELOGB.OLD" and writes the next pair over them, so
// that a long contest does not make two new files for every save; a resume
// never reads them.
//
// The pair is a checkpoint: between saves each change is an entry of the
// journal "DUPELOGJ" (files/contest_journal.h).  Every save first flushes
// the log records written since the last one, marks the journal, and once
// the pair counted empties it; a resume replays the journal onto the pair.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/command_table.h"
#include "core/station.h"
#include "files/contest_journal.h"
#include "files/contest_log.h"
#include "contest/disk.h"
#include "contest/file_names.h"

namespace qso {

// Writes both files from the state.  `trailer` (the final report) follows
// the state in "DUPELOGA".  A fault ends the run; the previous save then
// still resumes.
// Leaves no other file behind: the files kept by saveAfterChange go.
void saveContest(Station& station, Disk& disk, std::string_view trailer = {});

// The same save, for the one after every change: the files it replaces are
// kept and written over by the next one.
void saveAfterChange(Station& station, Disk& disk);

// The save pair, then the journal replayed onto it (files/contest_journal.h):
// the saved members of `state` as they were at the last prompt, and the
// log records the journal carried.  Reads only; on a fault `state` is left
// as it was.  The resume, and every reader of a contest's folder.
DiskStatus loadResumedContest(Disk& disk, ContestState& state, std::vector<JournalRecord>* records);

// For readers that read the state file alone (the export): when the
// journal holds changes after the save, the state as loadResumedContest
// gives it; else `state` stays as read.
DiskStatus readJournalledContest(Disk& disk, ContestState& state, std::vector<JournalRecord>* records);

// Rebuilds the saved part of the state: the last save, then the changes
// the journal holds after it, whose log records go to the log.  A missing state file, one that
// ends early, a damaged pair and a log without a record of every QSO the
// state counts end the run, without changing any file.
void resumeContest(Station& station, Disk& disk);

// What a resume found on the disk: whether the pair in place is exactly
// the save of the resumed state (no journal replayed onto it, no save cut
// off beside it, no final report after it), and if so its two files.  The run then needs no save of its own before its first change.
struct PairOnDisk {
  bool isResumedState = false;
  std::string stateText, slotFile;
};
void resumeContest(Station& station, Disk& disk, PairOnDisk* onDisk);

// The save files are open only inside a save or a resume; the log is left.
void closeAllFiles(ContestLog& log);

// SAVE: saves as after a change, closes all files and opens the log
// again.  Also the step QRX saves with.
void saveAndReopen(Station& station, ContestLog& log, Disk& disk);

// Enters SAVE.
void addSaveCommand(CommandTable& table, Station& station, ContestLog& log, Disk& disk);

}  // namespace qso
