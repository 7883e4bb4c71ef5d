// Cuts the power under a team position's contest at every operation on the
// disk and checks that the next start rebuilds the outbox from the
// position's own files: once it has run, the outbox says exactly what the
// own log holds, every event in it has an id of its own, and what the cut
// left of it (all an earlier run could have sent) is kept as it was.  The
// position is offline (nothing listens on its server's port), so the
// outbox is all there is.
#include <gtest/gtest.h>

#include <set>

#include "contest/file_names.h"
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
  std::vector<TeamEvent> outbox = parseOutbox(copy.files[kTeamOutboxFileName]);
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

  for (int cut = 1; cut <= operations; ++cut) {
    SCOPED_TRACE("power cut after operation " + std::to_string(cut));
    MemoryDisk disk;
    disk.cutPowerAfter(cut);
    run(disk, joined(kSetUp, kContest), team, false);
    if (!disk.files.count(kStateFileName)) continue;  // nothing saved: nothing to resume
    const std::string leftByTheCut = disk.files[kTeamOutboxFileName];
    ASSERT_EQ(run(disk, kResume, team, false, &screen), kExitStopped) << screen;
    const std::string& outbox = disk.files[kTeamOutboxFileName];
    ASSERT_EQ(outbox.substr(0, leftByTheCut.size()), leftByTheCut) << "the outbox lost what may have been sent";
    ASSERT_EQ(disagreement(disk), "");
  }
}

}  // namespace
}  // namespace qso::team
