#include "contest/contest_journal.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "contest/qso_companion.h"
#include "contest/slot_file.h"
#include "contest/state_file.h"
#include "contest/testing/memory_disk.h"
#include "contest/testing/sample_contest.h"

namespace qso {
namespace {

std::string saved(const ContestState& s) { return composeStateFile(s) + "|" + composeSlotFile(s); }

// The sample contest saved, then three changes journalled: a QSO (a new
// slot chained in, counts up), an edit of a multiplier, a QSO taken back.
struct Journalled {
  ContestState save = sampleContest();
  std::vector<ContestState> after;  // the state after each entry
  std::vector<std::size_t> ends;    // where each entry ends in the journal
  std::string journal;

  Journalled() {
    MemoryDisk disk;
    ContestJournal writer(disk);
    writer.saved(save);
    ContestState s = save;

    s.lastSlotUsed = 55;
    s.slotLink[54] = 55;
    s.slotWord1[55] = 411;
    s.slotWord2[55] = 9;
    s.changedSlots = {54, 55};  // as the dupe table lists what it wrote
    s.sheetQsoCount[1] = 3;
    s.nextQsoNumber = 13;
    writer.pendingRecords().push_back({12, std::string(kQsoRecordSize, 'A'), 64, "companion of 12"});
    append(writer, disk, s);

    s.multiplierName[1][2] = "NEW";
    writer.pendingRecords().push_back({12, std::string(kQsoRecordSize, 'B'), 64, "edited companion"});
    append(writer, disk, s);

    s.lastSlotUsed = 54;
    s.slotLink[54] = 0;
    s.slotWord1[55] = 0;
    s.slotWord2[55] = 0;
    s.changedSlots = {54, 55};
    s.sheetQsoCount[1] = 2;
    s.nextQsoNumber = 12;
    append(writer, disk, s);
  }
  // The file grows by chunks of zeros: the entries are what lies before
  // them, each as long as its size field says.
  void append(ContestJournal& writer, MemoryDisk& disk, ContestState& s) {
    writer.append(s);
    EXPECT_TRUE(s.changedSlots.empty());
    after.push_back(s);
    const std::string& file = disk.files[kJournalFileName];
    std::size_t from = ends.empty() ? 0 : ends.back();
    std::size_t size = 0;
    for (int i = 3; i >= 0; --i) size = size << 8 | static_cast<unsigned char>(file[from + 4 + static_cast<std::size_t>(i)]);
    ends.push_back(from + size);
    journal = file.substr(0, ends.back());
    EXPECT_EQ(file.find_first_not_of('\0', ends.back()), std::string::npos);
  }
};

struct Replayed {
  DiskStatus status;
  ContestState state;
  std::vector<JournalRecord> records;
};

Replayed replay(std::string_view journal, const ContestState& onto) {
  Replayed r{{}, onto, {}};
  r.status = replayJournal(journal, r.state, &r.records);
  return r;
}

TEST(ContestJournal, EachEntryGivesTheStateItWasWrittenFrom) {
  Journalled j;
  ASSERT_EQ(j.ends.size(), 3u);
  for (std::size_t k = 0; k < 3; ++k) {
    Replayed r = replay(std::string_view(j.journal).substr(0, j.ends[k]), j.save);
    ASSERT_TRUE(r.status.ok()) << r.status.message();
    EXPECT_EQ(saved(r.state), saved(j.after[k])) << "after entry " << k + 1;
  }
  Replayed whole = replay(j.journal, j.save);
  ASSERT_EQ(whole.records.size(), 2u);  // the QSO's and the edit's, in order
  EXPECT_EQ(whole.records[1].logRecord, std::string(kQsoRecordSize, 'B'));
  EXPECT_EQ(whole.records[1].companionRecord, "edited companion");
  EXPECT_EQ(whole.records[1].companionOffset, 64u);
}

// A cut anywhere (a flush that never returned) replays every whole entry
// before it, and so does room the file system gave a write never made.
TEST(ContestJournal, ACutAtAnyByteReplaysTheWholeEntriesBeforeIt) {
  Journalled j;
  for (std::size_t cut = 0; cut <= j.journal.size(); ++cut) {
    std::size_t whole = 0;
    while (whole < j.ends.size() && j.ends[whole] <= cut) ++whole;
    const ContestState& expected = whole == 0 ? j.save : j.after[whole - 1];
    // Room the file system gave a write never made, or whatever a torn
    // last write left there.
    for (std::string tail : {std::string(), std::string(100, '\0'), std::string("garbage")}) {
      Replayed r = replay(j.journal.substr(0, cut) + tail, j.save);
      ASSERT_TRUE(r.status.ok()) << "cut at " << cut << ": " << r.status.message();
      EXPECT_EQ(saved(r.state), saved(expected)) << "cut at " << cut;
    }
  }
}

TEST(ContestJournal, AJournalThatCannotBeTrustedIsRefusedAndChangesNothing) {
  Journalled j;
  std::string first = j.journal.substr(0, j.ends[0]);
  std::string second = j.journal.substr(j.ends[0], j.ends[1] - j.ends[0]);
  std::string flipped = j.journal;
  flipped[40] ^= 1;  // inside entry 1's state text
  ContestState other = j.save;
  other.contestName = "ANOTHER CONTEST";
  ContestState laterSave = j.after[0];  // the journal belongs to the save before it
  struct Case {
    const char* what;
    std::string journal;
    ContestState onto;
    std::string message;
  } cases[] = {
      {"damaged before its last entry", flipped, j.save, "DUPELOGJ DAMAGED: ENTRY 1 FAILS ITS CHECK"},
      {"another contest's", j.journal, other, "DUPELOGJ DAMAGED: ENTRY 1 IS OF ANOTHER CONTEST"},
      {"an entry twice", first + first + second, j.save, "DUPELOGJ DAMAGED: ENTRY 2 IS OUT OF SEQUENCE"},
      {"entries left out", first + j.journal.substr(j.ends[1]), j.save, "DUPELOGJ DAMAGED: ENTRY 2 IS OUT OF SEQUENCE"},
      {"garbage before an entry", "garbage" + j.journal, j.save, "DUPELOGJ DAMAGED: ENTRY 1 IS NO ENTRY"},
      {"an entry cut short before another", j.journal.substr(0, j.ends[0] - 3) + second, j.save,
       "DUPELOGJ DAMAGED: ENTRY 1 FAILS ITS CHECK"},
      {"of another save", j.journal, laterSave, "DUPELOGJ DAMAGED: DOES NOT FOLLOW THE SAVED CONTEST"},
  };
  for (const Case& c : cases) {
    Replayed r = replay(c.journal, c.onto);
    EXPECT_EQ(r.status.message(), c.message) << c.what;
    EXPECT_EQ(saved(r.state), saved(c.onto)) << c.what;
    EXPECT_TRUE(r.records.empty()) << c.what;
  }
}

// A save that counted but was cut off before it emptied the journal: the
// mark it put there first tells the journal is the one it replaced, even
// when it saved more than the entries hold (QRT closes the period).
TEST(ContestJournal, AJournalLeftBehindByTheSaveAfterItChangesNothing) {
  Journalled j;
  ContestState closed = j.after.back();
  closed.periodStop[2] = "2100";
  std::string marked = j.journal + journalSaveMark(closed, saveCheckOf(closed));
  Replayed r = replay(marked, closed);
  ASSERT_TRUE(r.status.ok()) << r.status.message();
  EXPECT_EQ(saved(r.state), saved(closed));
  EXPECT_TRUE(r.records.empty());
  // The mark of a save that never counted changes nothing of the replay;
  // a mark torn by the cut neither.
  for (std::size_t keep : {marked.size(), marked.size() - 5}) {
    Replayed before = replay(std::string_view(marked).substr(0, keep), j.save);
    ASSERT_TRUE(before.status.ok()) << before.status.message();
    EXPECT_EQ(saved(before.state), saved(j.after.back()));
  }
  // Of another save than the one in place, it is refused.
  Replayed stray = replay(j.journal + journalSaveMark(closed, 12345), closed);
  EXPECT_EQ(stray.status.message(), "DUPELOGJ DAMAGED: DOES NOT FOLLOW THE SAVED CONTEST");
}

// An entry whose check holds but whose table could not be (a link out of
// the slots in use) is refused as a damaged save would be.
TEST(ContestJournal, AnEntryWithATableThatCannotBeIsRefused) {
  MemoryDisk disk;
  ContestJournal writer(disk);
  ContestState s = sampleContest();
  writer.saved(s);
  s.slotLink[54] = 90;
  s.changedSlots = {54};
  writer.append(s);
  Replayed r = replay(disk.files[kJournalFileName], sampleContest());
  EXPECT_EQ(r.status.fault(), DiskFault::damaged);
  EXPECT_EQ(r.status.file(), kJournalFileName);
  EXPECT_EQ(saved(r.state), saved(sampleContest()));
}

// X unlinks the last slot taken and leaves its call behind it, past the
// slots a save holds; a resume reads that slot as zero.  The same call
// logged again into it after a save must still reach the journal.
TEST(ContestJournal, ACallTakenBackBeforeASaveAndLoggedAgainIsReplayed) {
  ContestState s = sampleContest();
  s.slotWord1[55] = 411;  // what X left behind slot 54, the last one used
  s.slotWord2[55] = 9;
  MemoryDisk disk;
  ContestJournal writer(disk);
  writer.saved(s);
  ContestState resumed;
  ASSERT_TRUE(readSavedContest(composeStateFile(s), composeSlotFile(s), resumed).ok());

  s.lastSlotUsed = 55;
  s.slotLink[54] = 55;
  s.changedSlots = {54, 55};  // the call stored again: the same words
  s.sheetQsoCount[1] = 3;
  s.nextQsoNumber = 13;
  writer.append(s);
  Replayed r = replay(disk.files[kJournalFileName], resumed);
  ASSERT_TRUE(r.status.ok()) << r.status.message();
  EXPECT_EQ(saved(r.state), saved(s));
  EXPECT_EQ(r.state.slotWord1[55], 411);
  EXPECT_EQ(r.state.slotWord2[55], 9);
}

// Long entries (many sheets, full groups of multipliers) ask for a save
// by the journal's size before they reach the count of changes.
TEST(ContestJournal, AJournalOfLongEntriesAsksForASaveBeforeItGrowsLarge) {
  ContestState s;
  createResumedContest(s, 60, 2000);
  s.separateMultipliers = 1;
  for (int g = 1; g <= 60; ++g) {
    s.multiplierCount[g] = kMaxMultipliers;
    for (int k = 1; k <= kMaxMultipliers; ++k) {
      s.multiplierName[g][k] = "MULTIPLIER" + std::to_string(k);
      s.multiplierQsos[g][k] = 1;
    }
  }
  MemoryDisk disk;
  ContestJournal writer(disk);
  writer.saved(s);
  int appended = 0;
  while (!writer.wantsSave()) {
    writer.append(s);
    ++appended;
  }
  EXPECT_LT(appended, kChangesPerSave - 1);
  EXPECT_LT(disk.files[kJournalFileName].size(), kJournalBytesPerSave + 1024 * 1024);
}

// A team's outbox lines ride in the entry of their change: a cut gives
// back those of the whole entries before it, the state replays as without
// them, and a journal of another contest gives none.
TEST(ContestJournal, OutboxLinesComeBackFromTheWholeEntriesThatCarriedThem) {
  ContestState s = sampleContest();
  MemoryDisk disk;
  ContestJournal writer(disk);
  writer.saved(s);
  const ContestState save = s;
  std::vector<std::string> carried = {"EVENT 1\n", "", "EVENT 2\nEVENT 3\n"};
  std::vector<std::size_t> ends;
  std::vector<ContestState> after;
  for (const std::string& lines : carried) {
    s.nextQsoNumber += 1;
    writer.pendingOutbox() = lines;
    writer.append(s);
    after.push_back(s);
    const std::string& file = disk.files[kJournalFileName];
    std::size_t from = ends.empty() ? 0 : ends.back();
    std::size_t size = 0;
    for (int i = 3; i >= 0; --i) size = size << 8 | static_cast<unsigned char>(file[from + 4 + static_cast<std::size_t>(i)]);
    ends.push_back(from + size);
  }
  EXPECT_TRUE(writer.pendingOutbox().empty());
  const std::string journal = disk.files[kJournalFileName];
  const std::uint32_t contest = contestCheckOf(s);
  for (std::size_t cut = 0; cut <= ends.back(); ++cut) {
    std::size_t whole = 0;
    std::string expected;
    while (whole < ends.size() && ends[whole] <= cut) expected += carried[whole++];
    EXPECT_EQ(journalOutboxLines(journal.substr(0, cut) + std::string(64, '\0'), contest), expected) << "cut at " << cut;
    Replayed r = replay(journal.substr(0, cut), save);
    ASSERT_TRUE(r.status.ok()) << "cut at " << cut << ": " << r.status.message();
    EXPECT_EQ(saved(r.state), saved(whole == 0 ? save : after[whole - 1])) << "cut at " << cut;
  }
  EXPECT_EQ(journalOutboxLines(journal, contest + 1), "");
}

TEST(ContestJournal, RecordsOverlayTheLogAndItsCompanion) {
  std::string log(kQsoRecordSize, 'L'), companion(80, 'C');
  overlayJournalRecords({{2, std::string(kQsoRecordSize, 'N'), 70, "0123456789"}}, log, companion);
  EXPECT_EQ(log, std::string(kQsoRecordSize, 'L') + std::string(kQsoRecordSize, 'N'));
  EXPECT_EQ(companion, std::string(70, 'C') + "0123456789");
}

}  // namespace
}  // namespace qso
