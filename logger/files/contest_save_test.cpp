#include "files/contest_save.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <string>

#include "contest/program_end.h"
#include "contest/slot_file.h"
#include "contest/state_file.h"
#include "contest/testing/memory_disk.h"
#include "contest/testing/sample_contest.h"
#include "contest/contest_journal.h"
#include "logger/testing/station_rig.h"

namespace qso {
namespace {

// What a save holds, to compare two contests by.
std::string saved(const ContestState& s) { return composeStateFile(s) + "|" + composeSlotFile(s); }

// Resumes from `disk` into a fresh state; the fault message, if any.
std::string resumeFrom(Disk& disk, ContestState* out = nullptr) {
  StationRig rig;
  try {
    resumeContest(rig.station, disk);
  } catch (const ProgramEnd& end) {
    return end.what();
  }
  if (out) *out = rig.state;
  return "";
}

TEST(ContestSave, SaveThenResumeGivesTheContestBack) {
  MemoryDisk disk;
  disk.files["CONTSTLG"] = sampleLog();
  StationRig rig;
  rig.state = sampleContest();
  saveContest(rig.station, disk);
  EXPECT_EQ(disk.files["DUPELOGA"], kSampleStateFile);
  EXPECT_EQ(disk.files["DUPELOGB"], composeSlotFile(sampleContest()));
  EXPECT_EQ(disk.files.size(), 4u);  // the pair, the log and the empty journal: no temporary file left
  EXPECT_EQ(disk.files["DUPELOGJ"], std::string(kJournalChunk, '\0'));

  ContestState back;
  ASSERT_EQ(resumeFrom(disk, &back), "");
  EXPECT_EQ(saved(back), saved(sampleContest()));
  EXPECT_EQ(back.slotLink[1], 53);
}

TEST(ContestSave, FilesReachTheDiskBeforeTheyReplaceTheOldOnes) {
  MemoryDisk disk;
  StationRig rig;
  rig.state = sampleContest();
  saveContest(rig.station, disk);
  // The journal is made with the pair, so its name reaches the disk with
  // theirs, and emptied once the pair counted.
  EXPECT_EQ(disk.log, (std::vector<std::string>{"write DUPELOGJ", "write DUPELOGA.NEW", "flush DUPELOGA.NEW",
                                                "write DUPELOGB.NEW", "flush DUPELOGB.NEW", "flush folder",
                                                "rename DUPELOGA.NEW DUPELOGA", "flush folder",
                                                "rename DUPELOGB.NEW DUPELOGB", "flush folder", "overwrite DUPELOGJ",
                                                "flush DUPELOGJ"}));
}

TEST(ContestSave, AResumeFaultNamesItAndChangesNoFile) {
  struct Case {
    const char* what;
    std::map<std::string, std::string> files;
    const char* message;
  };
  std::string slots = composeSlotFile(sampleContest());
  std::string state = kSampleStateFile;
  const Case cases[] = {
      {"nothing saved", {}, "File not found - DUPELOGA"},
      {"state file ends early",
       {{"DUPELOGA", state.substr(0, 40)}, {"DUPELOGB", slots}},
       "Input past end of file - DUPELOGA"},
      {"slot file missing", {{"DUPELOGA", state}}, "DUPELOGB DAMAGED: IT HOLDS 0 OF THE 54 SLOTS IN USE"},
      {"damaged count",
       {{"DUPELOGA", "Y\r\n 12 \r\nX\r\nD\r\n 0 \r\n"}, {"DUPELOGB", slots}},
       "DUPELOGA LINE 5 DAMAGED: NUMBER OF SHEETS MUST BE A WHOLE NUMBER FROM 1 TO 1260"},
      // The sample counts 11 QSOs.
      {"log cut short",
       {{"DUPELOGA", state}, {"DUPELOGB", slots}, {"CONTSTLG", sampleLog().substr(0, 100)}},
       "CONTSTLG DAMAGED: 9 OF THE 11 QSO RECORDS ARE MISSING"},
      {"a record of zero bytes",
       {{"DUPELOGA", state}, {"DUPELOGB", slots}, {"CONTSTLG", sampleLog().replace(3 * 47, 47, 47, '\0')}},
       "CONTSTLG DAMAGED: 1 OF THE 11 QSO RECORDS ARE MISSING"},
      {"no log", {{"DUPELOGA", state}, {"DUPELOGB", slots}}, "CONTSTLG DAMAGED: 11 OF THE 11 QSO RECORDS ARE MISSING"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MemoryDisk disk;
    disk.files = c.files;
    EXPECT_EQ(resumeFrom(disk), c.message);
    EXPECT_EQ(disk.files, c.files);
  }
}

TEST(ContestSave, AStateFileWithTheFinalReportResumesAndTheNextSaveDropsTheReport) {
  MemoryDisk disk;
  disk.files["CONTSTLG"] = sampleLog();
  StationRig rig;
  rig.state = sampleContest();
  saveContest(rig.station, disk, "\a\r\nREPORT\r\n");
  EXPECT_EQ(disk.files["DUPELOGA"], std::string(kSampleStateFile) + "\a\r\nREPORT\r\n");
  ContestState back;
  ASSERT_EQ(resumeFrom(disk, &back), "");
  StationRig again;
  again.state = back;
  saveContest(again.station, disk);
  EXPECT_EQ(disk.files["DUPELOGA"], kSampleStateFile);
}

TEST(ContestSave, SaveRowSavesAndLeavesTheLogOpen) {
  MemoryDisk disk;
  StationRig rig;
  ContestLog log(disk, rig.state);
  rig.state = sampleContest();
  CommandTable table;
  addSaveCommand(table, rig.station, log, disk);
  ASSERT_NE(table.find("SAVE"), nullptr);
  table.find("SAVE")->run();
  EXPECT_EQ(disk.files["DUPELOGA"], kSampleStateFile);
  EXPECT_TRUE(log.isOpen());
  EXPECT_EQ(rig.console.transcript(), "");  // a save says nothing
}

// Two contests saved one after the other: the second has one more QSO
// and a longer chain.
ContestState laterContest() {
  ContestState s = sampleContest();
  s.nextQsoNumber = 13;
  s.sheetQsoCount[1] = 3;
  s.multiplierQsos[1][1] = 4;
  s.lastSlotUsed = 55;
  s.slotLink[54] = 55;
  s.slotWord1[55] = 77;
  s.changedSlots = {54, 55};  // as the dupe table lists what it wrote
  return s;
}

// The disk after a good save of the sample, with a log file beside it.
MemoryDisk diskWithSample() {
  MemoryDisk disk;
  StationRig rig;
  rig.state = sampleContest();
  saveContest(rig.station, disk);
  disk.files["CONTSTLG"] = sampleLog();
  return disk;
}

TEST(ContestSave, EveryFailedWriteFlushOrRenameLeavesAWholeSaveBehind) {
  using Op = MemoryDisk::Operation;
  int tried = 0;
  for (Op op : {Op::write, Op::flush, Op::rename}) {
    for (int k = 1;; ++k) {
      SCOPED_TRACE(testing::Message() << "operation " << static_cast<int>(op) << " number " << k);
      MemoryDisk disk = diskWithSample();
      int before = disk.count(op);
      std::size_t logBefore = disk.log.size();
      disk.failOn(op, k);
      StationRig rig;
      rig.state = laterContest();
      std::string fault = faultOf([&] { saveContest(rig.station, disk); });
      if (fault.empty()) {
        EXPECT_LT(disk.count(op) - before, k);
        break;  // the save did fewer operations of this kind
      }
      ++tried;
      // The message names the file of the operation that failed.
      std::string failed = disk.log.back();
      std::string file = failed.substr(failed.find(' ') + 1);
      file = file.substr(0, file.find(' '));
      EXPECT_EQ(fault, "Disk full - " + (file == "folder" ? std::string(".") : file));
      ContestState back;
      ASSERT_EQ(resumeFrom(disk, &back), "");
      // The old contest until the new state file is in place, the new one
      // after; never a mixture.
      // (The log's flush comes first, before the save has begun.)
      bool begun = std::find(disk.log.begin() + static_cast<long>(logBefore), disk.log.end(), "write DUPELOGA.NEW") !=
                   disk.log.end();
      bool counted = begun && disk.files.count("DUPELOGA.NEW") == 0;
      EXPECT_EQ(saved(back), saved(counted ? laterContest() : sampleContest()));
      EXPECT_EQ(disk.files["CONTSTLG"], sampleLog());

      // The next save, after a restart, goes through and resumes.
      StationRig next;
      next.state = back;
      next.state.nextQsoNumber = 20;
      saveContest(next.station, disk);
      ContestState afterwards;
      ASSERT_EQ(resumeFrom(disk, &afterwards), "");
      EXPECT_EQ(saved(afterwards), saved(next.state));
      EXPECT_EQ(disk.files.count("DUPELOGA.NEW") + disk.files.count("DUPELOGB.NEW"), 0u);
    }
  }
  EXPECT_GT(tried, 0);
}

// The sample saved with a log of its 11 QSOs, then QSO 12 in the journal
// only: its record lies past the log's end.
MemoryDisk diskWithJournal(ContestState journalled) {
  MemoryDisk disk;
  StationRig rig;
  rig.state = sampleContest();
  saveContest(rig.station, disk);
  disk.files["CONTSTLG"] = sampleLog(11);
  ContestJournal journal(disk);
  ContestState sample = sampleContest();
  journal.saved(sample);
  journal.pendingRecords().push_back(
      {12, formatQsoRecord({"06/25/26", "1801", "K9NEW", "20", "SSB", "59 - ENY"}), 64, "companion of 12"});
  journal.append(journalled);
  return disk;
}

TEST(ContestSave, AResumeReplaysTheJournalAndPutsItsRecordsInTheLog) {
  MemoryDisk disk = diskWithJournal(laterContest());
  ContestState back;
  ASSERT_EQ(resumeFrom(disk, &back), "");
  EXPECT_EQ(saved(back), saved(laterContest()));
  ASSERT_EQ(disk.files["CONTSTLG"].size(), 12u * kQsoRecordSize);
  EXPECT_EQ(disk.files["CONTSTLG"].substr(11 * kQsoRecordSize + 12, 5), "K9NEW");
  EXPECT_EQ(disk.files["CONTSTLX"].substr(64), "companion of 12");
  // On the disk: a power cut now loses none of it.
  disk.powerCut();
  EXPECT_EQ(disk.files["CONTSTLG"].substr(11 * kQsoRecordSize + 12, 5), "K9NEW");
}

// A flush that records a new size of the file costs about twice one that
// does not: the first change after a save is written over the zeros the
// save left, as every later one is.
TEST(ContestSave, TheFirstEntryAfterASaveIsWrittenOverWhatTheSaveLeft) {
  MemoryDisk disk;
  disk.files["CONTSTLG"] = sampleLog();
  StationRig rig;
  rig.state = sampleContest();
  saveAfterChange(rig.station, disk);
  ASSERT_EQ(disk.files["DUPELOGJ"], std::string(kJournalChunk, '\0'));
  ContestJournal journal(disk);
  journal.saved(rig.state);
  rig.state = laterContest();
  journal.append(rig.state);
  EXPECT_EQ(disk.files["DUPELOGJ"].size(), kJournalChunk);
  ContestState back;
  ASSERT_EQ(resumeFrom(disk, &back), "");
  EXPECT_EQ(saved(back), saved(laterContest()));
}

TEST(ContestSave, AJournalRefusedOnResumeNamesWhatIsWrongAndChangesNoFile) {
  ContestState other = laterContest();
  other.contestName = "ANOTHER CONTEST";
  struct Case {
    const char* what;
    MemoryDisk disk;
    std::function<void(MemoryDisk&)> damage;
    const char* message;
  } cases[] = {
      {"a byte changed before another entry", diskWithJournal(laterContest()),
       [](MemoryDisk& d) {
         std::string& j = d.files["DUPELOGJ"];
         std::string first = j.substr(0, j.find_last_not_of('\0') + 1);
         j = first + first;  // a second entry after the first
         j[30] ^= 1;
       },
       "DUPELOGJ DAMAGED: ENTRY 1 FAILS ITS CHECK"},
      {"of another contest", diskWithJournal(other), [](MemoryDisk&) {},
       "DUPELOGJ DAMAGED: ENTRY 1 IS OF ANOTHER CONTEST"},
      {"of another save than the one in place", diskWithJournal(laterContest()),
       [](MemoryDisk& d) {
         std::string journal = d.files["DUPELOGJ"];
         StationRig rig;
         rig.state = sampleContest();
         rig.state.nextQsoNumber = 11;
         saveContest(rig.station, d);
         d.files["DUPELOGJ"] = journal;
       },
       "DUPELOGJ DAMAGED: DOES NOT FOLLOW THE SAVED CONTEST"},
  };
  for (Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.damage(c.disk);
    std::map<std::string, std::string> before = c.disk.files;
    EXPECT_EQ(resumeFrom(c.disk), c.message);
    EXPECT_EQ(c.disk.files, before);
  }
}

TEST(ContestSave, ASaveCutOffAtAnyByteLeavesThePreviousOne) {
  for (int write = 1; write <= 2; ++write) {
    std::size_t size = write == 1 ? composeStateFile(laterContest()).size() : composeSlotFile(laterContest()).size();
    for (std::size_t kept = 0; kept <= size; ++kept) {
      MemoryDisk disk = diskWithSample();
      // (Write 1 is the mark the save puts in the journal.)
      disk.failOn(MemoryDisk::Operation::write, write + 1, DiskFault::diskFull, static_cast<long>(kept));
      StationRig rig;
      rig.state = laterContest();
      ASSERT_EQ(faultOf([&] { saveContest(rig.station, disk); }),
                write == 1 ? "Disk full - DUPELOGA.NEW" : "Disk full - DUPELOGB.NEW");
      ContestState back;
      ASSERT_EQ(resumeFrom(disk, &back), "") << write << " " << kept;
      EXPECT_EQ(saved(back), saved(sampleContest())) << write << " " << kept;
    }
  }
}

TEST(ContestSave, ASaveCutOffAfterItsStateFileCountedKeepsItsSlotFile) {
  MemoryDisk disk = diskWithSample();
  disk.failOn(MemoryDisk::Operation::rename, 2);  // the slot file's rename
  StationRig rig;
  rig.state = laterContest();
  EXPECT_EQ(faultOf([&] { saveContest(rig.station, disk); }), "Disk full - DUPELOGB.NEW");

  // The next save is cut off too, before its own state file counts: the
  // contest of the save before must still come back whole.
  disk.failOn(MemoryDisk::Operation::write, 3);  // after the journal's mark and the state file
  StationRig next;
  next.state = sampleContest();
  EXPECT_EQ(faultOf([&] { saveContest(next.station, disk); }), "Disk full - DUPELOGB.NEW");
  ContestState back;
  ASSERT_EQ(resumeFrom(disk, &back), "");
  EXPECT_EQ(saved(back), saved(laterContest()));
}

// A "DUPELOGB.NEW" beside no "DUPELOGA.NEW" is taken only when it agrees
// with the state in place; a stray one is never used, and the next save
// removes it rather than putting it in place.
TEST(ContestSave, AStraySlotFileIsUsedOnlyWhenItAgreesWithTheState) {
  std::string slots = composeSlotFile(sampleContest());
  ContestState older = sampleContest();  // before the call of slot 54
  older.lastSlotUsed = 53;
  older.slotLink[53] = 0;
  ContestState oneCallLess = sampleContest();  // as many slots, a call removed
  oneCallLess.slotWord1[54] = kRemovedCall;
  ContestState otherCall = sampleContest();  // what the state cannot tell apart
  otherCall.slotWord1[54] = 301;
  struct Case {
    const char* what;
    std::string stray;
    std::string slotFile;
    std::string resumed;  // the slot file the resume gives back, or its fault
  };
  const Case cases[] = {
      {"an older, shorter copy", composeSlotFile(older), slots, slots},
      {"as many slots, a call fewer", composeSlotFile(oneCallLess), slots, slots},
      {"records beyond the slots in use", slots + std::string(6, '\0'), composeSlotFile(otherCall),
       composeSlotFile(otherCall)},
      {"one that agrees in every way the state can tell", composeSlotFile(otherCall), slots,
       composeSlotFile(otherCall)},
      {"neither agrees", composeSlotFile(older), composeSlotFile(oneCallLess),
       "DUPELOGB.NEW DAMAGED: IT HOLDS 53 OF THE 54 SLOTS IN USE; "
       "DUPELOGB DAMAGED: SHEET 1 HOLDS 1 CALLS, BUT DUPELOGA COUNTS 2 QSOS"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MemoryDisk disk;
    disk.files = {
        {"DUPELOGA", kSampleStateFile}, {"DUPELOGB", c.slotFile}, {"DUPELOGB.NEW", c.stray}, {"CONTSTLG", sampleLog()}};
    const std::map<std::string, std::string> before = disk.files;
    ContestState back;
    std::string fault = resumeFrom(disk, &back);
    if (!fault.empty()) {
      EXPECT_EQ(fault, c.resumed);
      EXPECT_EQ(disk.files, before);
      continue;
    }
    EXPECT_EQ(composeSlotFile(back), c.resumed);
    EXPECT_EQ(disk.files, before);  // a resume changes no file

    // The next save: a stray copy must not replace the slot file first,
    // even when that save is cut off before its state file counts.
    MemoryDisk cut = disk;
    cut.failOn(MemoryDisk::Operation::write, 2);  // DUPELOGB.NEW of this save
    StationRig rig;
    rig.state = back;
    faultOf([&] { saveContest(rig.station, cut); });
    ContestState again;
    ASSERT_EQ(resumeFrom(cut, &again), "");
    EXPECT_EQ(composeSlotFile(again), c.resumed);
  }
}

// A disk on which two saves after a change have been made, so that the
// files of the one before are kept as spares.
MemoryDisk diskWithSpares() {
  MemoryDisk disk;
  StationRig rig;
  rig.state = sampleContest();
  rig.state.nextQsoNumber = 11;
  saveAfterChange(rig.station, disk);
  rig.state = sampleContest();
  saveAfterChange(rig.station, disk);
  disk.files["CONTSTLG"] = sampleLog();
  disk.log.clear();
  return disk;
}

TEST(ContestSave, ASaveAfterAChangeWritesOverTheFilesTheOneBeforeKept) {
  MemoryDisk disk = diskWithSpares();
  ContestState older = sampleContest();
  older.nextQsoNumber = 11;
  EXPECT_EQ(disk.files["DUPELOGA.OLD"], composeStateFile(older));
  StationRig rig;
  rig.state = laterContest();
  saveAfterChange(rig.station, disk);
  for (const std::string& step : disk.log) EXPECT_NE(step.rfind("write ", 0), 0u) << step;  // nothing made anew
  EXPECT_EQ(disk.files["DUPELOGA"], composeStateFile(laterContest()));
  EXPECT_EQ(disk.files["DUPELOGA.OLD"], kSampleStateFile);
  EXPECT_EQ(disk.files["DUPELOGB.OLD"], composeSlotFile(sampleContest()));
  ContestState back;
  ASSERT_EQ(resumeFrom(disk, &back), "");
  EXPECT_EQ(saved(back), saved(laterContest()));

  // A full save leaves the pair alone in the folder.
  saveContest(rig.station, disk);
  EXPECT_EQ(disk.files.count("DUPELOGA.OLD") + disk.files.count("DUPELOGB.OLD"), 0u);
  EXPECT_EQ(disk.files.size(), 4u);  // the pair, the log and the empty journal
}

TEST(ContestSave, EveryFailedOperationOfASaveAfterAChangeLeavesAWholeSaveBehind) {
  using Op = MemoryDisk::Operation;
  int tried = 0;
  for (Op op : {Op::write, Op::flush, Op::rename}) {
    for (int k = 1;; ++k) {
      SCOPED_TRACE(testing::Message() << "operation " << static_cast<int>(op) << " number " << k);
      MemoryDisk disk = diskWithSpares();
      disk.failOn(op, k);
      StationRig rig;
      rig.state = laterContest();
      std::string fault = faultOf([&] { saveAfterChange(rig.station, disk); });
      if (fault.empty()) break;  // the save did fewer operations of this kind
      ++tried;
      ContestState back;
      ASSERT_EQ(resumeFrom(disk, &back), "");
      bool counted = disk.files["DUPELOGA"] == composeStateFile(laterContest());
      EXPECT_EQ(saved(back), saved(counted ? laterContest() : sampleContest()));
      EXPECT_EQ(disk.files["CONTSTLG"], sampleLog());

      // Two more saves after a restart go through and resume.
      for (real next : {20.0f, 21.0f}) {
        StationRig again;
        again.state = back;
        again.state.nextQsoNumber = next;
        saveAfterChange(again.station, disk);
        ContestState afterwards;
        ASSERT_EQ(resumeFrom(disk, &afterwards), "");
        EXPECT_EQ(saved(afterwards), saved(again.state));
      }
      EXPECT_EQ(disk.files.count("DUPELOGA.NEW") + disk.files.count("DUPELOGB.NEW"), 0u);
    }
  }
  EXPECT_GT(tried, 0);
}

}  // namespace
}  // namespace qso
