// The built program driven through a pipe, as a script or an operator at
// the end of one would drive it.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <map>

#include "testsupport/program_environment.h"
#include "testsupport/child_program.h"
#include "testsupport/temp_folder.h"

namespace qso {
namespace {

using testsupport::ChildProgram;
using testsupport::ProgramRun;
using testsupport::readWholeFile;

// qsokeeper run to its end in `folder` with `lines` typed.
ProgramRun runProgram(const std::string& folder, const std::vector<std::string>& lines,
                      const std::string& environment = "") {
  return ChildProgram::run(
      QSOKEEPER_PATH, folder, lines,
      programEnvironment(environment.empty() ? std::vector<std::string>{} : std::vector<std::string>{environment}));
}

int count(const std::string& text, const std::string& part) {
  int found = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++found;
  return found;
}

std::string record(const std::string& date, const std::string& time, const std::string& call, const std::string& band,
                   const std::string& mode, const std::string& exchange) {
  auto field = [](std::string text, std::size_t width) {
    text.resize(width, ' ');
    return text;
  };
  return field(date, 8) + field(time, 4) + field(call, 10) + field(band, 5) + field(mode, 5) + field(exchange, 15);
}

std::map<std::string, std::string> folderFiles(const std::string& folder) {
  std::map<std::string, std::string> files;
  for (const auto& file : std::filesystem::directory_iterator(folder))
    files[file.path().filename().string()] = readWholeFile(file.path().string());
  return files;
}

const std::string kDupe = "**  IT'S A DUPE  **  BOO  **  HISS  **";

TEST(QsokeeperThroughAPipe, LogsSavesAndResumesATwoSheetContest) {
  testsupport::TempFolder temp("qsokeeper");
  const std::string folder = temp.path();
  ProgramRun first = runProgram(folder, {
                                            "N",
                                            "N",
                                            "N",
                                            "FIELD DAY",
                                            "2",
                                            "20",
                                            "1",
                                            "40",
                                            "2",
                                            "N",
                                            "N",  // set-up
                                            "06/25/26",
                                            "20",
                                            "SSB",
                                            "",
                                            "1800",  // date, band, mode, start
                                            "W1AB 59 CT 1801",
                                            "W1AB",              // dupe
                                            "K3AX 57 MDC 1802",  // same head slot as W1AB: a chain
                                            "w1xyz",             // invalid
                                            "W1AB?",             // needed on 40 only
                                            "K3AX 5-7",          // aborted
                                            "N2BB",
                                            "59 NNY",
                                            "1804",
                                            "QSY 40",
                                            "W1AB 59 CT 1805",  // no dupe on another sheet
                                            "W1AB/P",           // dupe there now
                                            "VE3XYZ 599 ON 1806",
                                            "K3AX",
                                            "-",  // aborted at the report question
                                            "SAVE",
                                        });
  const std::string& screen = first.output;
  EXPECT_EQ(count(screen, kDupe), 2);
  EXPECT_EQ(count(screen, "INVALID ENTRY. PLEASE TRY AGAIN.\a\n"), 1);
  EXPECT_EQ(count(screen, "\nABORTED\n"), 0);  // nothing is echoed through a pipe
  EXPECT_EQ(count(screen, "ABORTED\n"), 2);
  EXPECT_EQ(count(screen, "...LOGGING\n"), 5);
  EXPECT_NE(screen.find("\n W1AB NEEDED ON:\n           40\n\n"), std::string::npos);
  EXPECT_NE(screen.find(" -OK- REPORT (OR FULL EXCH)? UTC?  * NEW MULTIPLIER *\n...LOGGING\n"), std::string::npos);
  EXPECT_NE(screen.find("LOGGER READY FOR QSO # 6 -40-SSB\nCOMMAND OR CALL:\nEND OF INPUT. CONTEST SAVED.\n"),
            std::string::npos);

  EXPECT_EQ(readWholeFile(folder + "/CONTSTLG"),
            record("06/25/26", "1801", "W1AB", "20", "SSB", "59 *      CT") +
                record("06/25/26", "1802", "K3AX", "20", "SSB", "57 *      MDC") +
                record("06/25/26", "1804", "N2BB", "20", "SSB", "59 *      NNY") +
                record("06/25/26", "1805", "W1AB", "40", "SSB", "59 - CT") +
                record("06/25/26", "1806", "VE3XYZ", "40", "SSB", "599 *      ON"));
  EXPECT_EQ(readWholeFile(folder + "/DUPELOGA"),
            "N\r\n 6 \r\nFIELD DAY\r\n06/25/26\r\n 2 \r\n 53 \r\n 32767 \r\n20\r\n40\r\n"
            " 1 \r\n 0 \r\n1800\r\n\r\n 0 \r\n"
            " 1 , 3 , 4 \r\n 2 , 2 , 0 \r\n 2 ,CT\r\n 1 ,MDC\r\n 1 ,NNY\r\n 1 ,ON\r\nN\r\n 0 \r\n");
  std::string slots = readWholeFile(folder + "/DUPELOGB");
  ASSERT_EQ(slots.size(), 53u * 6);
  EXPECT_EQ(slots.substr(6 * 3, 6), std::string("\x00\x83\x00\x00\x00\x00", 6));  // head C of sheet 1: empty
  EXPECT_EQ(slots.substr(4, 2), std::string("\x35\x00", 2));                      // W1AB's head links to slot 53, K3AX

  ProgramRun second = runProgram(folder, {
                                             "N",
                                             "R",
                                             "06/26/26",
                                             "40",
                                             "CW",
                                             "",
                                             "0900",
                                             "W1AB",  // logged on 40 before the save
                                             "QSY 20",
                                             "K3AX",  // logged on 20 in the chain
                                             "W9ZZ 59 IL 0901",
                                             "SAVE",
                                         });
  EXPECT_NE(second.output.find("\nRESUMING FIELD DAY OF 06/25/26\n"), std::string::npos);
  EXPECT_NE(second.output.find("LOGGER READY FOR QSO # 6 -40-CW\n"), std::string::npos);
  EXPECT_EQ(count(second.output, kDupe), 2);
  EXPECT_NE(second.output.find("LOGGER READY FOR QSO # 7 -20-CW\n"), std::string::npos);
  std::string log = readWholeFile(folder + "/CONTSTLG");
  ASSERT_EQ(log.size(), 6u * 47);
  EXPECT_EQ(log.substr(5 * 47), record("06/26/26", "0901", "W9ZZ", "20", "CW", "59 *      IL"));
}

TEST(QsokeeperThroughAPipe, EndOfInputBeforeAContestExistsWritesNothing) {
  testsupport::TempFolder temp("qsokeeper");
  const std::string folder = temp.path();
  ProgramRun run = runProgram(folder, {"N", "N", "N", "TEST"});
  EXPECT_NE(run.output.find("END OF INPUT. NOTHING SAVED.\n"), std::string::npos);
  EXPECT_EQ(run.exitCode, 2);
  // Only the folder's lock, which holds nothing.
  EXPECT_EQ(folderFiles(folder), (std::map<std::string, std::string>{{"QSOKEEPER.LOCK", ""}}))
      << "files written before the contest existed";
}

TEST(QsokeeperThroughAPipe, APrinterFaultEndsTheRunOnlyAfterTheContestIsSaved) {
  testsupport::TempFolder temp("qsokeeper");
  const std::string folder = temp.path();
  // The contest header is the first thing printed: the set-up is complete.
  ProgramRun run = runProgram(folder, {"N", "N", "Y", "", "FIELD DAY", "1", "20", "1", "N", "06/25/26"},
                              "QSOKEEPER_PRINTER=/dev/full");
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_NE(run.output.find("Out of paper - /dev/full\n"), std::string::npos) << run.output;
  const std::string saved = "Y\r\n 1 \r\nFIELD DAY\r\n06/25/26\r\n 1 \r\n 26 \r\n 32767 \r\n";
  EXPECT_EQ(readWholeFile(folder + "/DUPELOGA").substr(0, saved.size()), saved);

  ProgramRun resumed = runProgram(folder, {"N", "R", "06/26/26"}, "QSOKEEPER_PRINTER=/dev/full");
  EXPECT_NE(resumed.output.find("RESUMING FIELD DAY OF 06/25/26\n"), std::string::npos) << resumed.output;
}

TEST(QsokeeperThroughAPipe, HangUpInterruptAndTerminateSaveTheContest) {
  for (int signal : {SIGHUP, SIGINT, SIGTERM}) {
    testsupport::TempFolder temp("qsokeeper");
    const std::string folder = temp.path();
    {
      ChildProgram program(QSOKEEPER_PATH, folder, programEnvironment());
      for (const char* line :
           {"N", "N", "N", "FIELD DAY", "1", "20", "1", "N", "06/25/26", "SSB", "", "1200", "W1AB 59 CT 1201", "K3AX"})
        program.send(line);
      ASSERT_TRUE(program.waitFor("REPORT (OR FULL EXCH)? ")) << program.output();
      program.stop(signal);
      EXPECT_EQ(program.exitStatus(), 2) << signal;
      EXPECT_NE(program.output().find("STOPPED. CONTEST SAVED.\n"), std::string::npos) << program.output();
    }
    ProgramRun resumed = runProgram(folder, {"N", "R", "06/25/26", "SSB", "", "1300", "W1AB"});
    EXPECT_EQ(count(resumed.output, kDupe), 1) << signal;
    EXPECT_NE(resumed.output.find("LOGGER READY FOR QSO # 2 -20-SSB"), std::string::npos);
  }
}

const std::string kInUse = "ANOTHER QSOKEEPER IS USING THE CONTEST IN THIS FOLDER.\n";

// Two operators started in one folder: the second is refused at once and
// writes nothing, whatever it is answered; the first logs on untouched.
TEST(QsokeeperThroughAPipe, ASecondProgramInTheFolderIsRefusedAndWritesNothing) {
  testsupport::TempFolder temp("qsokeeper");
  const std::string folder = temp.path();
  ChildProgram first(QSOKEEPER_PATH, folder, programEnvironment());
  for (const char* line :
       {"N", "N", "N", "FIELD DAY", "1", "20", "1", "N", "06/25/26", "SSB", "", "1200", "W1AB 59 CT 1201"})
    first.send(line);
  ASSERT_TRUE(first.waitFor("LOGGER READY FOR QSO # 2 ")) << first.output();
  std::map<std::string, std::string> before = folderFiles(folder);

  for (const char* answer : {"R", "N"}) {
    ProgramRun second = runProgram(
        folder, {"N", answer, "N", "OTHER", "1", "40", "1", "N", "06/26/26", "CW", "", "0900", "K3AX 59 MD 0901"});
    EXPECT_EQ(second.output, kInUse) << answer;
    EXPECT_EQ(second.exitCode, 1) << answer;
    EXPECT_EQ(folderFiles(folder), before) << answer;
  }

  first.send("K3AX 59 MD 1202");
  ASSERT_TRUE(first.waitFor("LOGGER READY FOR QSO # 3 ")) << first.output();
  first.finish();
  EXPECT_NE(first.output().find("END OF INPUT. CONTEST SAVED.\n"), std::string::npos) << first.output();
  EXPECT_EQ(readWholeFile(folder + "/CONTSTLG"), record("06/25/26", "1201", "W1AB", "20", "SSB", "59 *      CT") +
                                                     record("06/25/26", "1202", "K3AX", "20", "SSB", "59 *      MD"));
  ProgramRun resumed = runProgram(folder, {"N", "R", "06/25/26", "SSB", "", "1300", "W1AB", "K3AX"});
  EXPECT_EQ(count(resumed.output, kDupe), 2) << resumed.output;
}

// The lock lives in the holder's open descriptor: a program killed while
// it holds it leaves the folder free for the next one at once.
TEST(QsokeeperThroughAPipe, AKilledHolderLeavesNoLockBehind) {
  testsupport::TempFolder temp("qsokeeper");
  const std::string folder = temp.path();
  {
    ChildProgram holder(QSOKEEPER_PATH, folder, programEnvironment());
    ASSERT_TRUE(holder.waitFor("(Y/N)? ")) << holder.output();
    ProgramRun refused = runProgram(folder, {"N", "N"});
    ASSERT_EQ(refused.output, kInUse);
    holder.kill();
  }
  ProgramRun next = runProgram(folder, {"N", "N"});
  EXPECT_EQ(next.output.find(kInUse), std::string::npos) << next.output;
  EXPECT_NE(next.output.find("END OF INPUT. NOTHING SAVED.\n"), std::string::npos) << next.output;
}

// With its output closed, the program must not take descriptor 1 or 2 for
// a file of the contest: the screen would be written into it.
TEST(QsokeeperThroughAPipe, ClosedOutputsNeverLetTheScreenIntoAFile) {
  testsupport::TempFolder temp("qsokeeper");
  const std::string folder = temp.path();
  temp.write(".input",
             "N\nN\nN\nFIELD DAY\n1\n20\n1\nN\n06/25/26\nSSB\n\n1200\n"
             "W1AB 59 CT 1201\nK3AX 59 MD 1202\n");
  std::string command = "cd '" + folder + "' && env -u QSOKEEPER_PRINTER '" QSOKEEPER_PATH "' < .input >&- 2>&-";
  int status = std::system(command.c_str());
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 2) << status;
  std::filesystem::remove(folder + "/.input");
  for (const auto& file : std::filesystem::directory_iterator(folder))
    EXPECT_EQ(readWholeFile(file.path().string()).find("COMMAND OR CALL"), std::string::npos) << file.path();
  EXPECT_EQ(readWholeFile(folder + "/CONTSTLG"), record("06/25/26", "1201", "W1AB", "20", "SSB", "59 *      CT") +
                                                     record("06/25/26", "1202", "K3AX", "20", "SSB", "59 *      MD"));
  ProgramRun resumed = runProgram(folder, {"N", "R", "06/25/26", "SSB", "", "1300", "K3AX"});
  EXPECT_EQ(count(resumed.output, kDupe), 1) << resumed.output;
}

TEST(QsokeeperThroughAPipe, ResumeWithoutASavedContestEndsWithTheFileError) {
  testsupport::TempFolder temp("qsokeeper");
  const std::string folder = temp.path();
  ProgramRun run = runProgram(folder, {"N", "R"});
  EXPECT_NE(run.output.find("(R) ? File not found - DUPELOGA\n"), std::string::npos) << run.output;
  EXPECT_EQ(run.exitCode, 1);
}

const std::vector<std::string> kFieldDay = {"N", "N", "N", "FIELD DAY", "1", "20", "1", "N", "06/25/26", "SSB", "", "1200"};
const std::vector<std::string> kResumeFieldDay = {"N", "R", "06/25/26", "SSB", "", "1300"};

std::vector<std::string> joined(std::vector<std::string> lines, const std::vector<std::string>& more) {
  lines.insert(lines.end(), more.begin(), more.end());
  return lines;
}

// Links planted under the names the program writes, and a FIFO in a
// file's place: nothing outside the folder is written, a link out of it
// in a contest file's place and the FIFO are refused at once by name.
TEST(QsokeeperThroughAPipe, PlantedLinksAndFifosNeverTakeTheProgramOutOfItsFolder) {
  testsupport::TempFolder elsewhere("qsokeeper-elsewhere");
  const std::string target = elsewhere.file("TARGET");
  for (const char* planted : {"DUPELOGA.NEW", "DUPELOGB.NEW", "DUPELOGA.OLD", "QSOKEEPER.LOCK", "CONTSTLG"}) {
    testsupport::TempFolder temp("qsokeeper");
    const std::string folder = temp.path();
    ASSERT_EQ(runProgram(folder, joined(kFieldDay, {"W1AB 59 CT 1201", "QSY 20"})).exitCode, 2);
    elsewhere.write("TARGET", "not the logger's");
    std::filesystem::remove(temp.file(planted));
    std::filesystem::create_symlink(target, temp.file(planted));

    ProgramRun resumed = runProgram(folder, joined(kResumeFieldDay, {"K3AX 59 MD 1301", "QSY 20", "N2BB 59 NY 1302"}));
    EXPECT_EQ(elsewhere.read("TARGET"), "not the logger's") << planted;
    if (std::string(planted) == "CONTSTLG") {
      EXPECT_NE(resumed.output.find("CONTSTLG IS A LINK: " + target + " IS OUTSIDE THE FOLDER\n"), std::string::npos)
          << resumed.output;
      EXPECT_EQ(resumed.exitCode, 1);
      continue;
    }
    EXPECT_NE(resumed.output.find("END OF INPUT. CONTEST SAVED.\n"), std::string::npos) << planted << resumed.output;
    ProgramRun again = runProgram(folder, joined(kResumeFieldDay, {"W1AB", "K3AX", "N2BB"}));
    EXPECT_EQ(count(again.output, kDupe), 3) << planted << again.output;
  }

  for (const char* fifo : {"DUPELOGA", "CONTSTLG"}) {
    testsupport::TempFolder temp("qsokeeper");
    ASSERT_EQ(runProgram(temp.path(), joined(kFieldDay, {"W1AB 59 CT 1201"})).exitCode, 2);
    std::filesystem::remove(temp.file(fifo));
    ASSERT_EQ(::mkfifo(temp.file(fifo).c_str(), 0644), 0);
    ProgramRun resumed = runProgram(temp.path(), joined(kResumeFieldDay, {"K3AX 59 MD 1301"}));
    EXPECT_NE(resumed.output.find(std::string("Path/File access error - ") + fifo + "\n"), std::string::npos)
        << resumed.output;
    EXPECT_EQ(resumed.exitCode, 1);
  }
}

// The lock file removed under a running program: a second one started in
// the folder logs a QSO and ends; the first, at its next line, ends
// without writing, and the second's QSO stays.
TEST(QsokeeperThroughAPipe, AProgramWhoseLockFileWasReplacedEndsWithoutWriting) {
  testsupport::TempFolder temp("qsokeeper");
  const std::string folder = temp.path();
  ChildProgram first(QSOKEEPER_PATH, folder, programEnvironment());
  for (const std::string& line : joined(kFieldDay, {"W1AB 59 CT 1201"})) first.send(line);
  ASSERT_TRUE(first.waitFor("LOGGER READY FOR QSO # 2 ")) << first.output();

  std::filesystem::remove(temp.file("QSOKEEPER.LOCK"));
  ProgramRun second = runProgram(folder, joined(kResumeFieldDay, {"K3AX 59 MD 1301"}));
  ASSERT_NE(second.output.find("END OF INPUT. CONTEST SAVED.\n"), std::string::npos) << second.output;
  std::map<std::string, std::string> before = folderFiles(folder);

  first.send("N2BB 59 NY 1202");
  first.finish();
  EXPECT_NE(first.output().find("ANOTHER QSOKEEPER TOOK THE CONTEST IN THIS FOLDER: THIS ONE ENDS WITHOUT WRITING\n"),
            std::string::npos)
      << first.output();
  EXPECT_EQ(first.exitStatus(), 1);
  EXPECT_EQ(folderFiles(folder), before);
  ProgramRun resumed = runProgram(folder, joined(kResumeFieldDay, {"W1AB", "K3AX"}));
  EXPECT_EQ(count(resumed.output, kDupe), 2) << resumed.output;
}

std::vector<std::string> linesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
    lines.push_back(text.substr(start, end - start));
  return lines;
}

// A whole contest, hard copy on, three sheets with separate multipliers:
// QSOs, QSY, MODE, STAT, SCORE, X, EDIT, TIME, QRX and a new period, QRT;
// then a resume that logs on and ends with QRT again.  Every file and the
// whole screen are compared with what they must hold.
TEST(QsokeeperThroughAPipe, PlaysAWholeContestAndResumesIt) {
  const std::string fixtures = QSOKEEPER_TESTDATA "/whole_contest/";
  testsupport::TempFolder temp("qsokeeper");
  const std::string folder = temp.path();

  ProgramRun first = runProgram(folder, linesOf(readWholeFile(fixtures + "input1.txt")));
  EXPECT_EQ(first.exitCode, 0);
  EXPECT_EQ(first.output, readWholeFile(fixtures + "screen1.txt"));
  EXPECT_EQ(readWholeFile(folder + "/DUPELOGA"), readWholeFile(fixtures + "DUPELOGA.1"));
  EXPECT_EQ(readWholeFile(folder + "/HARDCOPY"), readWholeFile(fixtures + "HARDCOPY.1"));

  ProgramRun second = runProgram(folder, linesOf(readWholeFile(fixtures + "input2.txt")));
  EXPECT_EQ(second.exitCode, 0);
  EXPECT_EQ(second.output, readWholeFile(fixtures + "screen2.txt"));
  for (const char* name : {"CONTSTLG", "DUPELOGA", "DUPELOGB", "HARDCOPY"})
    EXPECT_EQ(readWholeFile(folder + "/" + name), readWholeFile(fixtures + name)) << name;
}

}  // namespace
}  // namespace qso
