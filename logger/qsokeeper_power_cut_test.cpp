// Cuts the power under a scripted contest at every operation on the disk
// and checks that a resume gives back every QSO whose next prompt had
// appeared, with its record, its companion record and the tables as they
// were at that prompt (or as the entry in flight left them), never a
// mixture.  A kill leaves the page cache behind; a power cut leaves only
// what was flushed.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "contest/file_names.h"
#include "contest/qso_companion.h"
#include "contest/qso_record.h"
#include "contest/state_file.h"
#include "contest/contest_journal.h"
#include "files/contest_save.h"
#include "program_wiring.h"
#include "logger/testing/fixed_clock.h"
#include "contest/testing/memory_disk.h"
#include "contest/testing/memory_folder_lock.h"
#include "logger/testing/recording_printer.h"
#include "testsupport/scripted_console.h"

namespace qso {
namespace {

const std::vector<std::string> kSetUp = {"N",  "N", "N", "MICROWAVE", "3",        "10GHZNB", "1",  "10GHZ", "2",
                                         "20", "1", "Y", "N",         "08/15/26", "10GHZ",   "CW", "",      "1200"};
// Two sheets whose names share their first 5 characters; QSOs, X, QSY,
// edits of the call, the band and to "*", SAVE and QRT.
const std::vector<std::string> kContest = {"W1AB 599 FN42 1201",
                                           "K3AX 599 FM19 1202",
                                           "QSY 10GHZNB",
                                           "W1AB 599 FN42 1203",
                                           "N2BB 599 FN30 1204",
                                           "X",
                                           "N2BC 599 FN30 1205",
                                           "EDIT 1",
                                           "Y",
                                           "",
                                           "",
                                           "W1AC",
                                           "",
                                           "",
                                           "",
                                           "FN42",
                                           "N",
                                           "Y",
                                           "QSY 20",
                                           "VE3XYZ 599 ONTARIO 1206",
                                           "EDIT 2",
                                           "Y",
                                           "",
                                           "",
                                           "",
                                           "20",
                                           "",
                                           "",
                                           "FM19",
                                           "N",
                                           "Y",
                                           "EDIT 4",
                                           "Y",
                                           "",
                                           "",
                                           "*",
                                           "",
                                           "",
                                           "",
                                           "FN30",
                                           "N",
                                           "Y",
                                           "SAVE",
                                           "W9ZZ 599 EN52 1207",
                                           "EDIT 3",
                                           "Y",
                                           "",
                                           "",
                                           "",
                                           "10GHZ",
                                           "",
                                           "",
                                           "FN42",
                                           "Y",
                                           "Y",
                                           "K1ZZ 599 FN43 1208",
                                           "X",
                                           "QRT",
                                           "1210"};
const std::vector<std::string> kResume = {"N", "R", "08/16/26", "20", "CW", "", "1300"};

// What a resume must give back: the contest as the disk held it at a prompt.
struct Contest {
  int nextQso = 0;
  std::uint32_t tables = 0;
  std::string log;                      // records 1 to nextQso - 1
  std::vector<std::string> companions;  // sheet, report and multiplier of each
  bool operator==(const Contest&) const = default;
};

std::string describe(const Contest& c) {
  std::string text = "next QSO " + std::to_string(c.nextQso) + ", tables " + std::to_string(c.tables) + "\n";
  for (std::size_t n = 0; n < c.companions.size(); ++n)
    text += c.log.substr(n * kQsoRecordSize, kQsoRecordSize) + " | " + c.companions[n] + "\n";
  return text;
}

// The contest the disk holds, resumed as the program would; empty when
// there is none yet.  A resume the program would refuse fails the test.
Contest savedContest(const MemoryDisk& disk) {
  auto state = disk.files.find(kStateFileName);
  if (state == disk.files.end()) return {};
  // The save pair and the journal after it, as a resume reads them.
  MemoryDisk reader = disk;
  ContestState s;
  std::vector<JournalRecord> records;
  DiskStatus loaded = loadResumedContest(reader, s, &records);
  EXPECT_TRUE(loaded.ok()) << loaded.message();
  Contest c;
  c.nextQso = static_cast<int>(s.nextQsoNumber);
  c.tables = tablesCheck(s);
  std::string log = disk.files.count(kLogFileName) ? disk.files.at(kLogFileName) : "";
  std::string companions = disk.files.count(kCompanionFileName) ? disk.files.at(kCompanionFileName) : "";
  overlayJournalRecords(records, log, companions);
  c.log = log.substr(0, static_cast<std::size_t>(c.nextQso - 1) * kQsoRecordSize);
  for (int n = 1; n < c.nextQso; ++n) {
    std::optional<QsoCompanion> companion = companionOf(companions, log, n, s);
    c.companions.push_back(
        companion ? std::to_string(companion->sheet) + " " + companion->report + " " + companion->multiplier : "NONE");
  }
  return c;
}

std::vector<std::string> joined(std::vector<std::string> first, const std::vector<std::string>& second) {
  first.insert(first.end(), second.begin(), second.end());
  return first;
}

int run(MemoryDisk& disk, const std::vector<std::string>& lines, std::vector<Contest>* atPrompts, int* prompts,
        std::string* screen) {
  // In the run without a cut, the contest on the disk at each prompt,
  // which must be all on the disk by then.
  ScriptedConsole console(lines);
  if (atPrompts) {
    console.atPrompt = [&disk, atPrompts](int prompt) {
      // The log records may wait for the next save; the journal holds them.
      MemoryDisk cut = disk;
      cut.powerCut();
      atPrompts->push_back(savedContest(disk));
      EXPECT_EQ(savedContest(cut), atPrompts->back())
          << "prompt " << prompt << " came back with changes not on the disk";
    };
  }
  FixedClock clock;
  RecordingPrinter printer;
  MemoryLockFolder folder;
  MemoryFolderLock lock(folder);
  int exit = -1;
  try {
    exit = runQsokeeper(console, clock, printer, disk, lock, 1e9);
  } catch (const PowerCut&) {
  }
  if (prompts) *prompts = console.prompts();
  if (screen) *screen = console.transcript();
  return exit;
}

TEST(QsokeeperPowerCut, EveryQsoWhoseNextPromptAppearedSurvivesACutAtAnyOperation) {
  // The contest without a cut: what the disk holds at each prompt.
  std::vector<Contest> atPrompts;
  MemoryDisk whole;
  ASSERT_EQ(run(whole, joined(kSetUp, kContest), &atPrompts, nullptr, nullptr), kExitQrt);
  atPrompts.push_back(savedContest(whole));  // after QRT
  const int operations = whole.operations();
  ASSERT_GT(operations, 100);
  EXPECT_EQ(atPrompts.back().nextQso, 7);
  EXPECT_EQ(atPrompts.back().companions[2], "2 599 FN42");  // QSO 3 moved from 10GHZNB to 10GHZ

  int flushPoints = 0;
  for (int cut = 1; cut <= operations; ++cut) {
    SCOPED_TRACE("power cut after operation " + std::to_string(cut));
    MemoryDisk disk;
    disk.cutPowerAfter(cut);
    int prompts = 0;
    run(disk, joined(kSetUp, kContest), nullptr, &prompts, nullptr);
    if (disk.log.size() >= 2 && disk.log[disk.log.size() - 2].rfind("flush", 0) == 0) ++flushPoints;

    // Nothing saved yet is the one state before the first prompt that a
    // resume may refuse.
    if (!disk.files.count(kStateFileName)) {
      ASSERT_EQ(prompts, 0) << "the save of a prompted state is gone";
      continue;
    }
    std::string screen;
    int exit = run(disk, kResume, nullptr, nullptr, &screen);
    ASSERT_EQ(exit, kExitStopped) << screen;
    Contest resumed = savedContest(disk);
    // The state at the last prompt seen, or the one the entry in flight
    // made (the first prompt's, for a cut during the set-up).
    const Contest& last = atPrompts[static_cast<std::size_t>(std::max(prompts, 1) - 1)];
    const Contest& inFlight = atPrompts[static_cast<std::size_t>(prompts)];
    ASSERT_TRUE(resumed == last || resumed == inFlight) << "resumed:\n"
                                                        << describe(resumed) << "at the last prompt:\n"
                                                        << describe(last) << "after it:\n"
                                                        << describe(inFlight);
    for (const std::string& companion : resumed.companions) ASSERT_NE(companion, "NONE");
  }
  // (A change between saves is one flush of the journal.)
  EXPECT_GT(flushPoints, 30);
}

// Between saves a QSO costs the journal's one flush: no rename, no flush of
// the folder, however long the contest; a save of the whole pair comes by
// itself every kChangesPerSave changes.
TEST(QsokeeperPowerCut, AQsoBetweenSavesIsOneFlushWithNoRenameOrFolderFlush) {
  const int qsos = 250;
  std::vector<std::string> lines = kSetUp;
  for (int i = 0; i < qsos; ++i) {
    std::string call = "K" + std::to_string(i % 10) + std::string(1, static_cast<char>('A' + i / 10 % 26)) +
                       std::string(1, static_cast<char>('A' + i / 260 % 26)) + "X";
    lines.push_back(call + " 599 FN42 " + std::to_string(1200 + i % 60));
  }
  MemoryDisk disk;
  struct Counts {
    int flushes, renames, folderFlushes;
  };
  std::vector<Counts> atPrompt;
  ScriptedConsole console(lines);
  console.atPrompt = [&](int) {
    atPrompt.push_back({disk.count(MemoryDisk::Operation::flush), disk.count(MemoryDisk::Operation::rename),
                        disk.folderFlushes()});
  };
  FixedClock clock;
  RecordingPrinter printer;
  MemoryLockFolder folder;
  MemoryFolderLock lock(folder);
  ASSERT_EQ(runQsokeeper(console, clock, printer, disk, lock, 1e9), kExitStopped) << console.transcript();
  ASSERT_EQ(atPrompt.size(), static_cast<std::size_t>(qsos + 1));
  EXPECT_NE(console.transcript().find("QSO # " + std::to_string(qsos + 1) + " "), std::string::npos);
  int saves = 0;
  for (std::size_t k = 1; k < atPrompt.size(); ++k) {
    Counts step{atPrompt[k].flushes - atPrompt[k - 1].flushes, atPrompt[k].renames - atPrompt[k - 1].renames,
                atPrompt[k].folderFlushes - atPrompt[k - 1].folderFlushes};
    if (step.renames > 0) {
      ++saves;
      continue;
    }
    EXPECT_LE(step.flushes, 2) << "QSO " << k;
    EXPECT_EQ(step.folderFlushes, 0) << "QSO " << k;
  }
  EXPECT_EQ(saves, qsos / kChangesPerSave);
}

}  // namespace
}  // namespace qso

namespace qso {
namespace {

// A resume of a contest whose input ended finds the pair already the state
// it resumed: the start-up's answers (a new period here) are one entry of
// the journal, not a save, and a cut at any operation of the resumed run
// still gives back every prompted change.
TEST(QsokeeperPowerCut, AResumedRunSavesNothingBeforeItsFirstPromptAndSurvivesACutAtAnyOperation) {
  // Ended by the end of input: QRT's save holds the final report too,
  // which a resume's first save takes out again.
  MemoryDisk ended;
  std::vector<std::string> contest(kContest.begin(), kContest.end() - 2);
  ASSERT_EQ(contest.back(), "X");
  ASSERT_EQ(run(ended, joined(kSetUp, contest), nullptr, nullptr, nullptr), kExitStopped);
  const Contest before = savedContest(ended);
  const std::vector<std::string> lines =
      joined(kResume, {"N3CC 599 FN20 1301", "X", "N3CD 599 FN20 1302", "EDIT 7", "Y", "", "", "", "", "", "", "FN21",
                       "N", "Y"});

  MemoryDisk whole = ended;
  int renamesAtFirstPrompt = -1, flushesAtFirstPrompt = -1;
  const int renames = whole.count(MemoryDisk::Operation::rename), flushes = whole.count(MemoryDisk::Operation::flush);
  std::vector<Contest> atPrompts;
  {
    ScriptedConsole console(lines);
    console.atPrompt = [&](int prompt) {
      if (prompt == 1) {
        renamesAtFirstPrompt = whole.count(MemoryDisk::Operation::rename) - renames;
        flushesAtFirstPrompt = whole.count(MemoryDisk::Operation::flush) - flushes;
      }
      MemoryDisk cut = whole;
      cut.powerCut();
      atPrompts.push_back(savedContest(whole));
      EXPECT_EQ(savedContest(cut), atPrompts.back()) << "prompt " << prompt;
    };
    FixedClock clock;
    RecordingPrinter printer;
    MemoryLockFolder folder;
    MemoryFolderLock lock(folder);
    ASSERT_EQ(runQsokeeper(console, clock, printer, whole, lock, 1e9), kExitStopped) << console.transcript();
  }
  ASSERT_EQ(atPrompts.size(), 5u);
  EXPECT_EQ(renamesAtFirstPrompt, 0);
  // The new period's entry of the journal; the companion file is the log's own.
  EXPECT_LE(flushesAtFirstPrompt, 2);
  EXPECT_EQ(atPrompts[0], before);
  EXPECT_EQ(atPrompts[4].nextQso, before.nextQso + 1);

  const int operations = whole.operations() - ended.operations();
  for (int cut = 1; cut <= operations; ++cut) {
    SCOPED_TRACE("power cut after operation " + std::to_string(cut) + " of the resumed run");
    MemoryDisk disk = ended;
    disk.cutPowerAfter(ended.operations() + cut);
    int prompts = 0;
    run(disk, lines, nullptr, &prompts, nullptr);
    std::string screen;
    ASSERT_EQ(run(disk, kResume, nullptr, nullptr, &screen), kExitStopped) << screen;
    Contest resumed = savedContest(disk);
    const Contest& last = prompts == 0 ? before : atPrompts[static_cast<std::size_t>(prompts - 1)];
    const Contest& inFlight = atPrompts[static_cast<std::size_t>(std::min<int>(prompts, 4))];
    ASSERT_TRUE(resumed == last || resumed == inFlight) << "prompts " << prompts << ", resumed:\n"
                                                        << describe(resumed) << "at the last prompt:\n"
                                                        << describe(last);
  }
}

}  // namespace
}  // namespace qso
