// The built qsoexport beside the built qsokeeper in one folder, through
// pipes: the two never use the contest at once.
#include <sys/wait.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>

#include "export/testing/export_test_contest.h"
#include "export/testing/fixture_contests.h"
#include "testsupport/program_environment.h"
#include "testsupport/child_program.h"
#include "testsupport/temp_folder.h"

namespace qso {
namespace {

using testsupport::ChildProgram;

const std::vector<std::string> kAnswers =
    joined(headerAnswers("W1AW", "ARRL-SS-CW", "ALL", "MIXED"), {"#", "A", "86", "CT", "40"});

struct ContestFolder : testsupport::TempFolder {
  ContestFolder() : TempFolder("qsoexport") {
    MemoryDisk disk;
    putTestContest(disk);
    for (const auto& [name, contents] : disk.files) write(name, contents);
  }
};

TEST(QsoexportBesideQsokeeper, EachIsRefusedWhileTheOtherUsesTheContest) {
  ContestFolder folder;
  {
    ChildProgram logger(QSOKEEPER_PATH, folder.path(), programEnvironment());
    ASSERT_TRUE(logger.waitFor("(Y/N)? ")) << logger.output();
    ChildProgram exporter(QSOEXPORT_PATH, folder.path(), programEnvironment());
    for (const std::string& answer : kAnswers) exporter.send(answer);
    exporter.finish();
    EXPECT_EQ(exporter.exitStatus(), 1);
    EXPECT_NE(exporter.output().find("QSOKEEPER IS USING THE CONTEST IN THIS FOLDER. END IT WITH QRT, THEN "
                                     "START QSOEXPORT AGAIN.\a\n"),
              std::string::npos)
        << exporter.output();
    EXPECT_FALSE(std::filesystem::exists(folder.path() + "/ARRL_SWEEPSTAKES.LOG"));
  }

  ChildProgram exporter(QSOEXPORT_PATH, folder.path(), programEnvironment());
  ASSERT_TRUE(exporter.waitFor("YOUR CALL SIGN ? ")) << exporter.output();
  {
    ChildProgram logger(QSOKEEPER_PATH, folder.path(), programEnvironment());
    logger.send("N");
    logger.send("R");
    logger.finish();
    EXPECT_EQ(logger.exitStatus(), 1);
    EXPECT_EQ(logger.output(), "QSOEXPORT IS READING THE CONTEST IN THIS FOLDER. START AGAIN WHEN IT HAS ENDED.\n");
  }
  for (const std::string& answer : kAnswers) exporter.send(answer);
  exporter.finish();
  EXPECT_EQ(exporter.exitStatus(), 0) << exporter.output();
  EXPECT_EQ(folder.read("ARRL_SWEEPSTAKES.LOG"), testdataFile("ARRL_SWEEPSTAKES.LOG"));
}

// With its output closed, no file it opens may take descriptor 1 or 2.
TEST(QsoexportBesideQsokeeper, ClosedOutputsNeverLetTheScreenIntoAFile) {
  ContestFolder folder;
  std::string input;
  for (const std::string& answer : kAnswers) input += answer + "\n";
  folder.write(".input", input);
  std::string command = "cd '" + folder.path() + "' && '" QSOEXPORT_PATH "' < .input >&- 2>&-";
  int status = std::system(command.c_str());
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  std::filesystem::remove(folder.path() + "/.input");
  for (const auto& file : std::filesystem::directory_iterator(folder.path()))
    EXPECT_EQ(folder.read(file.path().filename().string()).find("WRITTEN: "), std::string::npos) << file.path();
  EXPECT_EQ(folder.read("ARRL_SWEEPSTAKES.LOG"), testdataFile("ARRL_SWEEPSTAKES.LOG"));
}

// A disk that fills while the logs are written (a file may grow to 512
// bytes and no further): the logs as they were stay, none is left cut,
// and the message says why.
TEST(QsoexportBesideQsokeeper, AFullDiskLeavesTheLogsAsTheyWere) {
  ContestFolder folder;
  const std::string old(2000, 'o');
  folder.write("ARRL_SWEEPSTAKES.LOG", old);
  folder.write("ARRL_SWEEPSTAKES.ADI", old);
  std::string input;
  for (const std::string& answer : kAnswers) input += answer + "\n";
  folder.write(".input", input);
  // Its output through a pipe, which no limit on files cuts.
  std::string command = "cd '" + folder.path() + "' && trap '' XFSZ && ulimit -f 1 && exec '" QSOEXPORT_PATH
                        "' < .input 2>&1";
  FILE* program = ::popen(command.c_str(), "r");
  ASSERT_NE(program, nullptr);
  std::string output;
  char buffer[4096];
  for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, program)) > 0;) output.append(buffer, n);
  int status = ::pclose(program);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << status;
  EXPECT_NE(output.find("Disk full - ARRL_SWEEPSTAKES."), std::string::npos) << output;
  EXPECT_EQ(folder.read("ARRL_SWEEPSTAKES.LOG"), old);
  EXPECT_EQ(folder.read("ARRL_SWEEPSTAKES.ADI"), old);
  for (const auto& file : std::filesystem::directory_iterator(folder.path()))
    EXPECT_NE(file.path().extension(), ".TMP") << file.path();
}

// Links planted as the logs it writes: replaced by the logs, never
// written through.
TEST(QsoexportBesideQsokeeper, ALinkInALogsPlaceIsReplacedNotWrittenThrough) {
  ContestFolder folder;
  testsupport::TempFolder elsewhere("qsoexport-elsewhere");
  elsewhere.write("TARGET", "not the export's");
  for (const char* log : {"ARRL_SWEEPSTAKES.LOG", "ARRL_SWEEPSTAKES.ADI", "QSOEXPORT.TXT"})
    std::filesystem::create_symlink(elsewhere.file("TARGET"), folder.file(log));
  ChildProgram exporter(QSOEXPORT_PATH, folder.path(), programEnvironment());
  for (const std::string& answer : kAnswers) exporter.send(answer);
  exporter.finish();
  EXPECT_EQ(exporter.exitStatus(), 0) << exporter.output();
  EXPECT_EQ(elsewhere.read("TARGET"), "not the export's");
  EXPECT_FALSE(std::filesystem::is_symlink(folder.file("ARRL_SWEEPSTAKES.LOG")));
  EXPECT_EQ(folder.read("ARRL_SWEEPSTAKES.LOG"), testdataFile("ARRL_SWEEPSTAKES.LOG"));
}

}  // namespace
}  // namespace qso
