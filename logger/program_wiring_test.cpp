// The whole program in process: scripted keyboard, memory disk, a printer
// that can fail, so the ends of a run can be checked at every step.
#include "program_wiring.h"

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <map>

#include "contest/program_end.h"
#include "logger/testing/fixed_clock.h"
#include "contest/testing/memory_disk.h"
#include "contest/testing/memory_folder_lock.h"
#include "testsupport/scripted_console.h"

namespace qso {
namespace {

const std::vector<std::string> kNewContest = {"N", "N", "Y",        "",    "FIELD DAY", "1",   "20",
                                              "1", "N", "06/25/26", "SSB", "",          "1200"};
const std::vector<std::string> kResume = {"N", "R", "06/25/26", "SSB", "", "1300"};

// A printer that fails from its k-th line on.
class FailingPrinter : public Printer {
 public:
  explicit FailingPrinter(int failAt) : failAt_(failAt) {}
  void printLine(std::string_view) override {
    if (++lines_ >= failAt_) fault("Out of paper");
  }

 private:
  int failAt_;
  int lines_ = 0;
};

struct RunResult {
  std::string screen;
  int exitCode;
};

RunResult play(MemoryDisk& disk, std::vector<std::string> script, std::vector<std::string> input,
               int printerFailsAt = 1000) {
  script.insert(script.end(), input.begin(), input.end());
  ScriptedConsole console(script);
  FixedClock clock;
  FailingPrinter printer(printerFailsAt);
  MemoryLockFolder folder;
  MemoryFolderLock lock(folder);
  int code = runQsokeeper(console, clock, printer, disk, lock, 1e9);
  return {console.transcript(), code};
}

int nextQso(const RunResult& run) {
  std::size_t at = run.screen.rfind("LOGGER READY FOR QSO #");
  return at == std::string::npos ? 0 : std::atoi(run.screen.c_str() + at + 22);
}

TEST(WholeProgram, APrinterFaultInAQsoKeepsTheSaveOfTheLastWholeEntry) {
  MemoryDisk disk;
  // The header takes 5 lines; the first QSO's line is the 6th, the second's the 7th.
  RunResult first = play(disk, kNewContest, {"W1AB 59 CT 1201", "K3AX 59 MD 1202"}, 7);
  EXPECT_EQ(first.exitCode, kExitFault);
  EXPECT_NE(first.screen.find("Out of paper\n"), std::string::npos);

  RunResult resumed = play(disk, kResume, {"W1AB", "K3AX 59 MD 1301"});
  EXPECT_EQ(resumed.exitCode, kExitStopped);
  EXPECT_NE(resumed.screen.find("IT'S A DUPE"), std::string::npos);
  EXPECT_EQ(nextQso(resumed), 3);  // K3AX logged anew as QSO 2
  EXPECT_EQ(disk.files["CONTSTLG"].substr(47 + 12, 4), "K3AX");
}

TEST(WholeProgram, EndOfInputInsideAnEntrySavesWithoutThatEntry) {
  MemoryDisk disk;
  RunResult first = play(disk, kNewContest, {"W1AB 59 CT 1201", "K3AX", "59 MD"});  // the time never comes
  EXPECT_EQ(first.exitCode, kExitStopped);
  EXPECT_NE(first.screen.find("END OF INPUT. CONTEST SAVED.\n"), std::string::npos);

  RunResult resumed = play(disk, kResume, {"K3AX"});
  EXPECT_EQ(resumed.screen.find("IT'S A DUPE"), std::string::npos);
  EXPECT_NE(resumed.screen.find("LOGGER READY FOR QSO # 2 -20-SSB"), std::string::npos);
}

TEST(WholeProgram, AFailedSaveLeavesThePreviousSaveResumable) {
  MemoryDisk disk;
  play(disk, kNewContest, {"W1AB 59 CT 1201"});
  std::string saved = disk.files["DUPELOGA"];
  disk.failOn(MemoryDisk::Operation::rename, 1);
  RunResult failed = play(disk, kResume, {"K3AX 59 MD 1301"});
  EXPECT_EQ(failed.exitCode, kExitFault);
  // A resume saves nothing before its first change: the save that fails
  // is the one at the end of input, after the QSO went to the journal.
  EXPECT_NE(failed.screen.find("SAVE FAILED: Disk full - DUPELOGA.NEW\n"), std::string::npos) << failed.screen;
  EXPECT_EQ(disk.files["DUPELOGA"], saved);
  RunResult resumed = play(disk, kResume, {"W1AB", "K3AX"});
  std::size_t first = resumed.screen.find("IT'S A DUPE");
  ASSERT_NE(first, std::string::npos) << resumed.screen;
  EXPECT_NE(resumed.screen.find("IT'S A DUPE", first + 1), std::string::npos) << "K3AX is lost:\n" << resumed.screen;
  EXPECT_NE(resumed.screen.find("LOGGER READY FOR QSO # 3 "), std::string::npos) << resumed.screen;
}

// A printer nobody reads, as a printer switched off: the contest header,
// the first line printed, times out, and the contest set up is saved.
TEST(WholeProgram, APrinterThatTakesNoDataTimesOutAfterTheContestIsSaved) {
  std::string fifo = std::filesystem::temp_directory_path() / ("qsokeeper-lp-" + std::to_string(::getpid()));
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  MemoryDisk disk;
  ScriptedConsole console(kNewContest);
  FixedClock clock;
  FilePrinter printer(fifo, std::chrono::milliseconds(100));
  MemoryLockFolder folder;
  MemoryFolderLock lock(folder);
  EXPECT_EQ(runQsokeeper(console, clock, printer, disk, lock, 1e9), kExitFault);
  std::filesystem::remove(fifo);
  const std::string& screen = console.transcript();
  EXPECT_EQ(screen.substr(screen.rfind("06/25/26\n")), "06/25/26\nDevice timeout - " + fifo + "\n");

  RunResult resumed = play(disk, kResume, {"W1AB 59 CT 1301"});
  EXPECT_NE(resumed.screen.find("RESUMING FIELD DAY OF 06/25/26\n"), std::string::npos) << resumed.screen;
  EXPECT_EQ(nextQso(resumed), 2);
}

// A folder that another program holds: the run says why it cannot start
// and ends before it has read, written or asked anything.
TEST(WholeProgram, AFolderHeldByAnotherProgramIsRefusedBeforeAnythingElse) {
  MemoryDisk saved;
  play(saved, kNewContest, {"W1AB 59 CT 1201"});

  // The lock file itself cannot be opened.
  struct BrokenLock : FolderLock {
    LockResult take(LockKind) override { return {LockStatus::fault, "Permission denied - QSOKEEPER.LOCK"}; }
    bool stillHeld() override { return true; }
  };
  struct Case {
    std::function<void(MemoryFolderLock&)> otherProgram;
    bool broken;
    std::string message;
  } cases[] = {
      {[](MemoryFolderLock& other) { other.take(LockKind::alone); }, false,
       "ANOTHER QSOKEEPER IS USING THE CONTEST IN THIS FOLDER.\n"},
      {[](MemoryFolderLock& other) { other.take(LockKind::shared); }, false,
       "QSOEXPORT IS READING THE CONTEST IN THIS FOLDER. START AGAIN WHEN IT HAS ENDED.\n"},
      {[](MemoryFolderLock&) {}, true, "Permission denied - QSOKEEPER.LOCK\n"},
  };
  for (const Case& c : cases) {
    MemoryDisk disk = saved;
    disk.log.clear();
    MemoryLockFolder folder;
    MemoryFolderLock other(folder);
    c.otherProgram(other);
    MemoryFolderLock mine(folder);
    BrokenLock broken;
    std::vector<std::string> script = kResume;
    script.push_back("K3AX 59 MD 1301");
    ScriptedConsole console(script);
    FixedClock clock;
    FailingPrinter printer(1000);
    EXPECT_EQ(runQsokeeper(console, clock, printer, disk, c.broken ? static_cast<FolderLock&>(broken) : mine, 1e9),
              kExitFault);
    EXPECT_EQ(console.transcript(), c.message);
    EXPECT_EQ(disk.files, saved.files) << c.message;
    EXPECT_TRUE(disk.log.empty()) << c.message;
  }
}

// Another qsokeeper took the folder while this one waited at a prompt (its
// lock file was replaced): whatever the operator types then, and the end of
// input, write nothing more, so the other's QSOs stay as it wrote them.
TEST(WholeProgram, AFolderTakenOverWhileAtAPromptEndsTheRunWithoutWriting) {
  const std::vector<std::string> typed[] = {
      {"K3AX 59 MD 1202"},
      {"SAVE"},
      {},  // input ends
  };
  for (const std::vector<std::string>& lines : typed) {
    MemoryDisk disk;
    std::vector<std::string> script = kNewContest;
    script.push_back("W1AB 59 CT 1201");
    script.insert(script.end(), lines.begin(), lines.end());
    ScriptedConsole console(script);
    FixedClock clock;
    FailingPrinter printer(1000);
    MemoryLockFolder folder;
    MemoryFolderLock lock(folder);
    std::map<std::string, std::string> atTakeOver;
    console.atPrompt = [&](int prompt) {
      if (prompt != 2) return;
      folder.takenOver = true;
      atTakeOver = disk.files;
    };
    int code = runQsokeeper(console, clock, printer, disk, lock, 1e9);
    EXPECT_EQ(code, kExitFault);
    EXPECT_NE(console.transcript().find("ANOTHER QSOKEEPER TOOK THE CONTEST IN THIS FOLDER: THIS ONE ENDS WITHOUT WRITING"),
              std::string::npos)
        << console.transcript();
    EXPECT_EQ(disk.files, atTakeOver) << lines.size();
  }

  // Taken over while the entry asks for the exchange: the QSO is not
  // written either.
  struct TakenOverAtALine : ScriptedConsole {
    using ScriptedConsole::ScriptedConsole;
    std::optional<std::string> readLine() override {
      std::optional<std::string> line = ScriptedConsole::readLine();
      if (line == "59 MD") takeOver();
      return line;
    }
    std::function<void()> takeOver;
  };
  MemoryDisk disk;
  std::vector<std::string> script = kNewContest;
  script.insert(script.end(), {"W1AB 59 CT 1201", "K3AX", "59 MD", "1202"});
  TakenOverAtALine console(script);
  FixedClock clock;
  FailingPrinter printer(1000);
  MemoryLockFolder folder;
  MemoryFolderLock lock(folder);
  std::map<std::string, std::string> atTakeOver;
  console.takeOver = [&] {
    folder.takenOver = true;
    atTakeOver = disk.files;
  };
  EXPECT_EQ(runQsokeeper(console, clock, printer, disk, lock, 1e9), kExitFault);
  EXPECT_NE(console.transcript().find("THIS ONE ENDS WITHOUT WRITING"), std::string::npos) << console.transcript();
  EXPECT_EQ(disk.files, atTakeOver);
}

// Two sheets whose names share their first 5 characters: an edit of a QSO
// on the second leaves a save that the next start takes back.
TEST(WholeProgram, AnEditOnTheSecondOfTwoSheetsNamedAlikeResumes) {
  MemoryDisk disk;
  const std::vector<std::string> setUp = {"N", "N", "N", "MICROWAVE", "2",     "10GHZNB", "1", "10GHZ",
                                          "1", "N", "N", "08/15/26",  "10GHZ", "CW",      "",  "1200"};
  RunResult first = play(disk, setUp, {"W1AB 599 FN42 1201", "EDIT 1", "Y", "", "", "*", "", "", "", "FN42", "N", "Y"});
  ASSERT_EQ(first.exitCode, kExitStopped) << first.screen;
  RunResult resumed = play(disk, {"N", "R", "08/15/26", "10GHZ", "CW", "", "1300"}, {"W1AB 599 FN42 1301"});
  EXPECT_EQ(resumed.exitCode, kExitStopped) << resumed.screen;
  EXPECT_NE(resumed.screen.find("LOGGER READY FOR QSO # 3 -10GHZ-CW"), std::string::npos) << resumed.screen;
}

// A contest logged before the companion file existed: it resumes, and an
// edit finds the sheet where the band fits one.
TEST(WholeProgram, ALogFromBeforeItsCompanionFileResumesAndEdits) {
  MemoryDisk disk;
  play(disk, kNewContest, {"W1AB 59 CT 1201"});
  disk.files.erase("CONTSTLX");
  RunResult resumed = play(disk, kResume, {"EDIT 1", "Y", "", "", "K3AX", "", "", "", "CT", "N", "Y", "K3AX"});
  EXPECT_EQ(resumed.exitCode, kExitStopped) << resumed.screen;
  EXPECT_NE(resumed.screen.find("IT'S A DUPE"), std::string::npos) << resumed.screen;
  EXPECT_EQ(disk.files["CONTSTLG"].substr(12, 4), "K3AX");
  EXPECT_EQ(disk.files.count("CONTSTLX"), 1u);
}

}  // namespace
}  // namespace qso
