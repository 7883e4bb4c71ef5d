// Super check partial and call history in the built program through a
// pipe: the lines a script sees after each call's answer.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <regex>

#include "testsupport/program_environment.h"
#include "testsupport/child_program.h"
#include "testsupport/temp_folder.h"

namespace qso {
namespace {

using testsupport::ChildProgram;
using testsupport::ProgramRun;
using testsupport::readWholeFile;

const std::vector<std::string> kSetUp = {
    "N", "N", "N", "FIELD DAY", "2", "20", "1", "40", "2", "N", "N",  // a new contest of two sheets
    "06/25/26", "20", "SSB", "", "1800",                              // date, band, mode, start
};

std::vector<std::string> script(std::vector<std::string> lines) {
  lines.insert(lines.begin(), kSetUp.begin(), kSetUp.end());
  return lines;
}

ProgramRun run(const testsupport::TempFolder& folder, const std::vector<std::string>& lines,
               const std::vector<std::string>& arguments, const std::vector<std::string>& environment = {}) {
  return ChildProgram::run(QSOKEEPER_PATH, folder.path(), lines, programEnvironment(environment), arguments);
}

// The output without the lines of the part.
std::string withoutScpLines(const std::string& output) {
  return std::regex_replace(output, std::regex("(HISTORY|SCP): [^\n]*\n"), "");
}

const std::vector<std::string> kCalls = {
    "W1AB 59 CT 1801",
    "W1AB",     // a dupe
    "W1AC?",    // a query: needed on both
    "w1xyz",    // invalid: nothing follows
    "Q9QQ 59 NH 1802",
    "QSY 40",
    "W1AB",     // logged on 20 only: no dupe here
    "59 CT",
    "1803",
};

TEST(QsokeeperScpThroughAPipe, EveryCallsAnswerIsFollowedByItsMatches) {
  testsupport::TempFolder folder("qsokeeper-scp");
  folder.write("MASTER.SCP", readWholeFile(QSOKEEPER_TESTDATA "/../scp/testdata/awkward.scp"));
  ProgramRun withScp = run(folder, script(kCalls), {"--scp"});
  const std::string& out = withScp.output;
  EXPECT_NE(out.find("(FORMAT: 0000)? SCP: 9 CALLS FROM ./MASTER.SCP (VER20261201)\n\nLOGGER READY FOR QSO # 1 -20-SSB\n"),
            std::string::npos)
      << out;
  // Looked up before the QSO is logged, so the call is no dupe of itself.
  EXPECT_NE(out.find("...LOGGING\nSCP: DL/W1AB/P W1AB W1ABC N+1: W1AW\n"), std::string::npos) << out;
  EXPECT_NE(out.find("**************************************\n\x1B[0;37;40mSCP: W1AB(DUPE) DL/W1AB/P W1ABC N+1: W1AW\n"),
            std::string::npos)
      << out;
  EXPECT_NE(out.find("           40\n\nSCP: N+1: W1AB W1ABC W1AW UNIQUE\n"), std::string::npos) << out;
  EXPECT_NE(out.find("INVALID ENTRY. PLEASE TRY AGAIN.\a\n\nLOGGER READY"), std::string::npos) << out;
  EXPECT_NE(out.find("...LOGGING\nSCP: UNIQUE\n"), std::string::npos) << out;
  // On 40 the log's W1AB is marked but no dupe.
  EXPECT_NE(out.find("...LOGGING\nSCP: W1AB* DL/W1AB/P W1ABC N+1: W1AW\n"), std::string::npos) << out;

  // Without the option the same script shows the same screen, byte for byte.
  testsupport::TempFolder plainFolder("qsokeeper-scp");
  ProgramRun plain = run(plainFolder, script(kCalls), {});
  EXPECT_EQ(plain.output.find("SCP"), std::string::npos);
  EXPECT_EQ(withoutScpLines(out), plain.output);
  EXPECT_EQ(readWholeFile(folder.file("CONTSTLG")), readWholeFile(plainFolder.file("CONTSTLG")));
}

TEST(QsokeeperScpThroughAPipe, TheCallHistoryAndABrokenListFromTheEnvironment) {
  testsupport::TempFolder folder("qsokeeper-scp");
  folder.write("bad.scp", "W1AW\n\x01\n");
  ProgramRun out = run(folder, script({"W1AW", "59 CT", "1801", "K1ABC", "", "1802"}), {},
                       {"QSOKEEPER_SCP=" + folder.file("bad.scp"),
                        "QSOKEEPER_CALL_HISTORY=" QSOKEEPER_TESTDATA "/../scp/testdata/ordered_history.txt"});
  EXPECT_NE(out.output.find("SCP: " + folder.file("bad.scp") +
                            ": line 2: not a call (letters, digits and / only). GOING ON WITHOUT IT.\n"
                            "CALL HISTORY: 4 CALLS FROM "),
            std::string::npos)
      << out.output;
  EXPECT_NE(out.output.find("...LOGGING\nSCP: UNIQUE\nHISTORY: 59 CT  (League station)\n"), std::string::npos)
      << out.output;
  // Enter at the question that shows the expected exchange takes it.
  EXPECT_NE(out.output.find(" -OK- REPORT (OR FULL EXCH) [59 NH]? UTC? "), std::string::npos) << out.output;
  EXPECT_NE(readWholeFile(folder.file("CONTSTLG")).find("1802K1ABC     20   SSB  59 *      NH"), std::string::npos);
  EXPECT_EQ(out.exitCode, 2);  // the contest went on to the end of input
}

// A FIFO in the master list's place would hold the start-up forever if it
// were opened for reading as a file: it is named and left out.
TEST(QsokeeperScpThroughAPipe, AFifoInTheFolderIsNamedAndTheContestGoesOn) {
  testsupport::TempFolder folder("qsokeeper-scp");
  ASSERT_EQ(::mkfifo(folder.file("MASTER.SCP").c_str(), 0600), 0);
  ProgramRun out = run(folder, script({"W1AW 59 CT 1801"}), {"--scp"});
  EXPECT_NE(out.output.find("SCP: ./MASTER.SCP: is not a regular file. GOING ON WITHOUT IT.\n"), std::string::npos)
      << out.output;
  EXPECT_NE(out.output.find("...LOGGING\nSCP: UNIQUE\n"), std::string::npos) << out.output;
  EXPECT_EQ(out.exitCode, 2);
}

}  // namespace
}  // namespace qso
