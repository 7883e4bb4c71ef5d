// Cuts the power under a team position's contest at every operation on the
// disk and checks that the next start rebuilds the outbox from the
// position's own files: once it has run, the outbox says exactly what the
// own log holds, every event in it has an id of its own, and what the cut
// left of it (all an earlier run could have sent) is kept as it was.  The
// position is offline (nothing listens on its server's port), so the
// outbox is all there is.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <set>

#include "contest/contest_journal.h"
#include "contest/file_names.h"
#include "contest/qso_companion.h"
#include "contest/state_file.h"
#include "files/contest_save.h"
#include "program_wiring.h"
#include "team/own_log.h"
#include "contest/team_files.h"
#include "contest/team_log.h"
#include "logger/testing/fixed_clock.h"
#include "contest/testing/memory_disk.h"
#include "contest/testing/memory_folder_lock.h"
#include "testsupport/nats_server.h"
#include "logger/testing/recording_printer.h"
#include "testsupport/scripted_console.h"
#include "testsupport/reserved_port.h"

namespace qso::team {
namespace {

const std::vector<std::string> kSetUp = {"N", "N", "N", "FIELD DAY", "2",  "20",  "1", "40",
                                         "2", "N", "N", "06/25/26",  "20", "SSB", "",  "1800"};
// QSOs, X and a QSO logged anew under its number, an edit of the call, an
// edit to "*", SAVE, a QSY, QRT.
const std::vector<std::string> kContest = {"W1AB 59 CT 1801",
                                           "K3AX 59 MD 1802",
                                           "N2BB 59 NY 1803",
                                           "X",
                                           "N2BC 59 NY 1804",
                                           "EDIT 1",
                                           "Y",
                                           "",
                                           "",
                                           "W1AC",
                                           "",
                                           "",
                                           "",
                                           "CT",
                                           "N",
                                           "Y",
                                           "EDIT 2",
                                           "Y",
                                           "",
                                           "",
                                           "*",
                                           "",
                                           "",
                                           "",
                                           "MD",
                                           "N",
                                           "Y",
                                           "SAVE",
                                           "QSY 40",
                                           "W1AB 59 CT 1805",
                                           "QRT",
                                           "1810"};
const std::vector<std::string> kResume = {"N", "R", "06/25/26", "20", "SSB", "", "1900"};

TeamOptions offline() {
  TeamOptions options;
  options.url = "nats://127.0.0.1:" + std::to_string(testsupport::reservedPort());
  options.position = "RUN1";
  return options;
}

// Whether the outbox on `disk` tells the own log there exactly; why not.
std::string disagreement(const MemoryDisk& disk) {
  if (!disk.files.count(kStateFileName)) return "";
  MemoryDisk copy = disk;
  ContestState state;
  // The save pair and the journal after it, as a resume reads them.
  std::vector<JournalRecord> records;
  DiskStatus loaded = loadResumedContest(copy, state, &records);
  if (!loaded.ok()) return loaded.message();
  overlayJournalRecords(records, copy.files[kLogFileName], copy.files[kCompanionFileName]);
  // The outbox as a resume takes it: with what the journal carries of it.
  std::vector<TeamEvent> outbox = parseOutbox(copy.files[kTeamOutboxFileName]);
  for (TeamEvent& event : parseOutbox(
           outboxLinesLacking(outbox, journalOutboxLines(copy.files[kJournalFileName], contestCheckOf(state)))))
    outbox.push_back(std::move(event));
  TeamLog told;
  std::set<std::string> ids;
  for (const TeamEvent& event : outbox) {
    if (!ids.insert(eventId(event)).second) return "two events " + eventId(event);
    if (!told.apply(event, false)) return "an event that changes nothing: " + eventId(event);
  }
  ContestLog log(copy, state);
  log.open();
  int last = std::max(static_cast<int>(state.nextQsoNumber) - 1, told.highestQso("RUN1"));
  for (int n = 1; n <= last; ++n) {
    OwnQso own = ownQsoOf(log, state, n);
    const TeamQso* event = told.find("RUN1", n);
    bool live = event && event->live();
    if (own.is == OwnQso::Is::live ? !live || event->fields != own.fields : live)
      return "QSO " + std::to_string(n) + " is not what the log holds";
  }
  return "";
}

// A disk that also keeps every byte written to the outbox through its open
// file, flushed or not: what the link could have sent before a cut, since
// an event goes to the link only once its line is written.
class WatchedDisk : public MemoryDisk {
 public:
  DiskStatus openRecordFile(const std::string& name, std::unique_ptr<RecordFile>* file) override {
    DiskStatus opened = MemoryDisk::openRecordFile(name, file);
    if (opened.ok() && name == kTeamOutboxFileName) *file = std::make_unique<Watched>(std::move(*file), *this);
    return opened;
  }
  bool watching = true;
  std::string written;  // the outbox as this run wrote it

 private:
  class Watched : public RecordFile {
   public:
    Watched(std::unique_ptr<RecordFile> file, WatchedDisk& disk) : file_(std::move(file)), disk_(disk) {}
    DiskStatus readAt(std::uint64_t offset, std::size_t size, std::string* bytes) override {
      return file_->readAt(offset, size, bytes);
    }
    DiskStatus writeAt(std::uint64_t offset, std::string_view bytes) override {
      DiskStatus status = file_->writeAt(offset, bytes);  // a cut here throws: the line never went out
      if (disk_.watching) {
        std::string& written = disk_.written;
        if (written.size() < offset + bytes.size()) written.resize(offset + bytes.size(), '\0');
        written.replace(offset, bytes.size(), bytes);
      }
      return status;
    }
    DiskStatus flush() override { return file_->flush(); }

   private:
    std::unique_ptr<RecordFile> file_;
    WatchedDisk& disk_;
  };
};

int run(MemoryDisk& disk, const std::vector<std::string>& lines, const TeamOptions& team, bool check,
        std::string* screen = nullptr) {
  // At every prompt the outbox tells the own log, all on the disk.
  ScriptedConsole console(lines);
  if (check) {
    console.atPrompt = [&disk](int prompt) {
      // What a power cut now would leave: the log records may wait for
      // the next save, the journal holds them.
      MemoryDisk cut = disk;
      cut.powerCut();
      EXPECT_EQ(disagreement(cut), "") << "prompt " << prompt;
      EXPECT_EQ(disagreement(disk), "") << "prompt " << prompt;
    };
  }
  FixedClock clock;
  RecordingPrinter printer;
  MemoryLockFolder folder;
  MemoryFolderLock lock(folder);
  int exit = -1;
  try {
    ProgramParts parts;
    parts.team = team;
    exit = runQsokeeper(
        console, clock, printer, disk, lock, 1e9, [] { return false; }, parts);
  } catch (const PowerCut&) {
  }
  if (screen) *screen = console.transcript();
  return exit;
}

std::vector<std::string> joined(std::vector<std::string> first, const std::vector<std::string>& second) {
  first.insert(first.end(), second.begin(), second.end());
  return first;
}

TEST(TeamPowerCut, TheOutboxIsRebuiltFromTheOwnLogAfterACutAtAnyOperation) {
  const TeamOptions team = offline();
  MemoryDisk whole;
  std::string screen;
  ASSERT_EQ(run(whole, joined(kSetUp, kContest), team, true, &screen), kExitQrt) << screen;
  EXPECT_NE(screen.find("TEAM: POSITION RUN1 STARTS OFFLINE: NO SERVER ANSWERS"), std::string::npos) << screen;
  EXPECT_EQ(disagreement(whole), "");
  // QSO 1, 2, 3, X of 3, 3 again, edit of 1, 2 deleted, 4.
  EXPECT_EQ(parseOutbox(whole.files[kTeamOutboxFileName]).size(), 8u);
  const int operations = whole.operations();

  const std::string wholeOutbox = whole.files[kTeamOutboxFileName];

  for (int cut = 1; cut <= operations; ++cut) {
    SCOPED_TRACE("power cut after operation " + std::to_string(cut));
    WatchedDisk cutOff;
    cutOff.cutPowerAfter(cut);
    run(cutOff, joined(kSetUp, kContest), team, false);
    if (!cutOff.files.count(kStateFileName)) continue;  // nothing saved: nothing to resume
    const std::string leftByTheCut = cutOff.files[kTeamOutboxFileName];
    const std::string mayHaveBeenSent = cutOff.written;
    // Resumed as a team's position, or first once without --team (whose
    // first save empties the journal) and then as one.
    for (bool soloFirst : {false, true}) {
      SCOPED_TRACE(soloFirst ? "resumed without --team, then with it" : "resumed with --team");
      MemoryDisk disk = cutOff;
      if (soloFirst) {
        ASSERT_EQ(run(disk, kResume, TeamOptions{}, false, &screen), kExitStopped) << screen;
      }
      ASSERT_EQ(run(disk, kResume, team, false, &screen), kExitStopped) << screen;
      const std::string& outbox = disk.files[kTeamOutboxFileName];
      ASSERT_EQ(outbox.substr(0, leftByTheCut.size()), leftByTheCut) << "the outbox lost what the cut left of it";
      // Every event the link had before the cut stays, as it was: sent
      // again, it is the same revision with the same id.
      ASSERT_EQ(outbox.substr(0, mayHaveBeenSent.size()), mayHaveBeenSent)
          << "the outbox lost or changed an event that may have been sent";
      // The events after a resume are those of the contest as it went:
      // none of a change the cut took back, no revision told twice.
      ASSERT_EQ(wholeOutbox.substr(0, outbox.size()), outbox);
      ASSERT_EQ(disagreement(disk), "");
    }
  }
}

// Between saves of the pair a team's QSO, X or EDIT costs the flushes a
// solo one does (a QSO one): the journal's flush carries its event too.
TEST(TeamPowerCut, ATeamsChangeBetweenSavesCostsNoFlushMoreThanASolosOne) {
  std::vector<std::string> lines = kSetUp;
  const int qsos = 2 * kChangesPerSave + 10;
  int changes = 0;
  for (int i = 0; i < qsos; ++i) {
    std::string call = "K" + std::to_string(i % 10) + std::string(1, static_cast<char>('A' + i / 10 % 26)) + "X";
    lines.push_back(call + " 59 CT " + std::to_string(1801 + i % 50));
    ++changes;
    if (i % 40 == 7) {
      lines.push_back("X");
      ++changes;
    }
    if (i == 150) {
      for (const char* line : {"EDIT 1", "Y", "", "", "W1AC", "", "", "", "CT", "N", "Y"}) lines.push_back(line);
      ++changes;
    }
  }
  struct Step {
    int flushes;
    bool saved;  // the pair: renames
  };
  auto steps = [&lines](const TeamOptions& team, MemoryDisk& disk) {
    std::vector<std::array<int, 2>> atPrompt;  // flushes, renames
    ScriptedConsole console(lines);
    console.atPrompt = [&](int) {
      atPrompt.push_back({disk.count(MemoryDisk::Operation::flush), disk.count(MemoryDisk::Operation::rename)});
    };
    FixedClock clock;
    RecordingPrinter printer;
    MemoryLockFolder folder;
    MemoryFolderLock lock(folder);
    ProgramParts parts;
    parts.team = team;
    EXPECT_EQ(runQsokeeper(console, clock, printer, disk, lock, 1e9, [] { return false; }, parts), kExitStopped)
        << console.transcript();
    std::vector<Step> steps;
    for (std::size_t k = 1; k < atPrompt.size(); ++k)
      steps.push_back({atPrompt[k][0] - atPrompt[k - 1][0], atPrompt[k][1] > atPrompt[k - 1][1]});
    return steps;
  };
  MemoryDisk soloDisk, teamDisk;
  const std::vector<Step> solo = steps(TeamOptions{}, soloDisk), team = steps(offline(), teamDisk);
  ASSERT_EQ(solo.size(), static_cast<std::size_t>(changes));
  ASSERT_EQ(team.size(), solo.size());
  int saves = 0;
  for (std::size_t k = 0; k < team.size(); ++k) {
    ASSERT_EQ(team[k].saved, solo[k].saved) << "change " << k + 1;
    if (team[k].saved) {
      ++saves;
      continue;
    }
    EXPECT_EQ(team[k].flushes, solo[k].flushes) << "change " << k + 1;
    EXPECT_LE(team[k].flushes, 2) << "change " << k + 1;
  }
  EXPECT_EQ(saves, changes / kChangesPerSave);
  // Every change made its event, all in the outbox once input ended.
  std::vector<TeamEvent> outbox = parseOutbox(teamDisk.files[kTeamOutboxFileName]);
  ASSERT_EQ(outbox.size(), static_cast<std::size_t>(changes));
  EXPECT_EQ(std::count_if(outbox.begin(), outbox.end(),
                          [](const TeamEvent& e) { return e.kind == EventKind::edit && e.fields.call == "W1AC"; }),
            1);
}

}  // namespace
}  // namespace qso::team
