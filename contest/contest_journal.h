// The journal "DUPELOGJ": what changed since the last save of "DUPELOGA"
// and "DUPELOGB", one entry per change, so that a change is on the disk by
// one write and one flush instead of a save of the whole table.
//
// The save pair is a checkpoint: a save writes it whole as always, and
// then empties the journal.  Between saves each logged QSO, X, EDIT and
// other change of the saved state appends one entry; the log records it
// wrote ("CONTSTLG", "CONTSTLX") are put in the entry too and are flushed
// only by the next save, so a QSO costs one flush.  A resume takes the
// save pair, then every whole entry after it.
//
// An entry, numbers unsigned, low byte first:
//
//   offset  width  field
//        0      4  "QSOJ"
//        4      4  size of the whole entry, this header and the check too
//        8      4  sequence: 1 for the first entry after a save, then +1
//       12      4  the contest's identity (contestCheckOf)
//       16      4  the check of the save it follows (saveCheckOf)
//       20      4  S, the size of the state text
//       24      S  the state file as it would be saved now (composeStateFile)
//        .      4  C, slots the dupe table wrote since the entry before
//        .  C x 8  slot number (2), then its 6-byte slot record as it is now
//        .      4  R, log records written since the entry before
//        .  R x .  QSO number (4), its 47-byte record, the companion
//                  record's offset in "CONTSTLX" (4), its size L (4), L bytes
//        .      4  O, the size of the team's outbox lines, and O bytes:
//                  only in an entry that carries some (see pendingOutbox)
//        .      4  CRC-32 of every byte of the entry before it
//
// A save marks the journal before its pair counts (journalSaveMark) and
// empties it once the pair counted, to one chunk of zeros (below).
//
// Each entry holds the whole state text and the slots as they are now, so
// replaying an entry twice changes nothing: a journal left behind by a
// save cut off after its pair counted replays onto that pair as the same
// state.  The file grows by chunks of zero bytes (64 KiB) that the
// entries after are written over, since a flush that must also record a
// new size costs about twice one that need not; a save empties it to one
// such chunk.  A journal cut within an
// entry is replayed up to its last whole entry (that entry's flush never returned, so no prompt followed it); a
// damaged entry before the last one, entries out of sequence, of another
// contest or of another save are refused, naming the journal, and nothing
// is changed.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "contest/contest_state.h"
#include "contest/disk.h"
#include "contest/file_names.h"

namespace qso {

// A save is made by itself after this many journalled changes, or once
// the journal holds this many bytes (a contest of many sheets and
// multipliers has long entries), so that a resume replays little and the
// journal stays well below the largest file a resume reads.
inline constexpr int kChangesPerSave = 100;
inline constexpr std::uint64_t kJournalBytesPerSave = 4 * 1024 * 1024;
// The journal grows by chunks of zeros this large, and a save leaves one
// behind: the first entry after it is then written in place as well.
inline constexpr std::uint64_t kJournalChunk = 64 * 1024;

// A log record and its companion as written, for the journal to carry.
struct JournalRecord {
  int qso = 0;
  std::string logRecord;  // 47 bytes
  std::uint32_t companionOffset = 0;
  std::string companionRecord;
};

// What identifies a saved state: its state text (without the final
// report) and its slot file.
std::uint32_t saveCheckOf(const ContestState& state);
std::uint32_t saveCheckOfFiles(std::string_view stateFile, std::string_view slotFile);

// The mark a save appends to the journal (and flushes) before its pair can
// count: a journal whose entries follow an older save is then known to be
// the one this save replaced, not a stray.
//   "QSOS", size 16 (4), the check of the save begun (4), CRC-32 of the 12 bytes before (4)
std::string journalSaveMark(const ContestState& state, std::uint32_t saveCheck);

// Appends the entries; the one place an entry is written.
class ContestJournal {
 public:
  explicit ContestJournal(Disk& disk) : disk_(disk) {}

  // A save of `state` counted and emptied the journal: the next entry is
  // the first after it.
  // The slots it lists as changed are in the save: the list is emptied.
  void saved(ContestState& state);
  // The same, for a save already on the disk as these files: their check
  // is taken only when the first entry needs it.
  void saved(ContestState& state, std::string stateFile, std::string slotFile);
  // One entry for what changed since the entry before (the slots
  // `changedSlots` names, which it empties), then one flush.  A fault ends
  // the run.
  void append(ContestState& state);
  // Entries appended since the last save.
  int changes() const { return static_cast<int>(sequence_); }
  // Whether the next change is to be a save of the pair instead.
  bool wantsSave() const { return changes() + 1 >= kChangesPerSave || end_ >= kJournalBytesPerSave; }
  // Where the log puts what it writes between saves.
  std::vector<JournalRecord>& pendingRecords() { return pending_; }
  // Where a team's position puts the outbox lines (each ended by LF) of
  // the change being saved: the next entry carries them, so that the
  // outbox file is flushed only before a save of the pair (which empties
  // the journal), and a resume puts back into it what it lacks.  A save
  // of the pair drops them: the outbox then writes them itself.
  std::string& pendingOutbox() { return outbox_; }

 private:
  Disk& disk_;
  std::unique_ptr<RecordFile> file_;
  std::uint64_t end_ = 0;        // of the last entry
  std::uint64_t allocated_ = 0;  // the file's size: zeros after end_
  std::uint32_t sequence_ = 0;
  std::uint32_t saveCheck_ = 0;
  bool saveCheckKnown_ = true;
  std::string savedStateFile_, savedSlotFile_;  // until then
  std::vector<JournalRecord> pending_;
  std::string outbox_;
};

// Whether `bytes` are all zero: a journal that holds no entry and no mark.
bool allZero(std::string_view bytes);

// The whole entries of a journal's bytes, replayed onto `state` (a loaded
// save); `records` gets the log records they carry, last one of a QSO
// last.  Refuses a journal it cannot trust; `state` is then left as it was.
DiskStatus replayJournal(std::string_view journal, ContestState& state, std::vector<JournalRecord>* records);

// The outbox lines carried by the whole entries of a journal's bytes of
// the contest `contest` (contestCheckOf), in order; none past the first
// entry that is not whole.  Whether the journal follows the save is the
// resume's to check (replayJournal).
std::string journalOutboxLines(std::string_view journal, std::uint32_t contest);

// For readers of whole files (the export): the journal's records put over
// the bytes of the log and its companion.
void overlayJournalRecords(const std::vector<JournalRecord>& records, std::string& logBytes,
                           std::string& companionBytes);

}  // namespace qso
