#include "export_run.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "export_answers.h"
#include "files/file_names.h"
#include "testing/export_test_contest.h"
#include "testing/memory_folder_lock.h"
#include "testing/scripted_console.h"
#include "testsupport/temp_folder.h"

namespace qso {
namespace {

const std::vector<std::string> kFirstAnswers = {
    "w1aw", "ARRL SS", "ARRL-SS-CW", "SINGLE-OP", "ALL", "MIXED", "LOW", "# A 86 CT", "40CW", "40",
};

const std::string kOpening =
    "QSOEXPORT: THE CONTEST LOG AS CABRILLO AND ADIF\n"
    "CONTEST: ARRL SWEEPSTAKES  QSOS: 6  DELETED: 1 \n";

const std::string kClosing =
    "QSO # 5 : EXCHANGE \"12345 *      ON\" FILLS ITS 15 CHARACTERS, MAYBE CUT\n"
    "WRITTEN: ARRL_SWEEPSTAKES.LOG AND ARRL_SWEEPSTAKES.ADI WITH 5 QSOS\n"
    "1 WARNING(S): MEND THE FILES BEFORE YOU SEND THEM.\a\n";

struct ExportRunTest : ::testing::Test {
  MemoryDisk disk;
  MemoryLockFolder folder;

  void SetUp() override { putTestContest(disk); }

  // One run with scripted answers; the screen as the operator saw it.
  std::string run(const std::vector<std::string>& answers, ExportExit expected = kExportDone) {
    ScriptedConsole console(answers);
    Screen screen(console);
    MemoryFolderLock lock(folder);
    EXPECT_EQ(runExport(screen, disk, lock), expected);
    EXPECT_FALSE(console.inputLeft());
    return console.transcript();
  }
};

TEST_F(ExportRunTest, AsksRefusesAndWritesBothLogsByteForByte) {
  std::map<std::string, std::string> before = disk.files;
  EXPECT_EQ(run(kFirstAnswers), kOpening +
                                    "YOUR CALL SIGN ? w1aw\n"
                                    "CABRILLO CONTEST NAME (E.G. ARRL-SS-CW) ? ARRL SS\n"
                                    "LETTERS, DIGITS AND - ONLY.\a\n"
                                    "CABRILLO CONTEST NAME (E.G. ARRL-SS-CW) ? ARRL-SS-CW\n"
                                    "OPERATOR (SINGLE-OP, MULTI-OP, CHECKLOG) ? SINGLE-OP\n"
                                    "BAND CATEGORY (ALL OR ONE BAND SUCH AS 20M) ? ALL\n"
                                    "MODE CATEGORY (CW, SSB, RTTY, FM, DIGI, MIXED) ? MIXED\n"
                                    "POWER (HIGH, LOW, QRP) ? LOW\n"
                                    "EXCHANGE YOU SENT (# FOR THE QSO NUMBER) ? # A 86 CT\n"
                                    "WHICH BAND IS LOG SHEET 40CW ? 40CW\n"
                                    "NOT A BAND.\a\n"
                                    "WHICH BAND IS LOG SHEET 40CW ? 40\n" +
                                    kClosing);
  EXPECT_EQ(disk.files["ARRL_SWEEPSTAKES.LOG"], testdataFile("ARRL_SWEEPSTAKES.LOG"));
  EXPECT_EQ(disk.files["ARRL_SWEEPSTAKES.ADI"], testdataFile("ARRL_SWEEPSTAKES.ADI"));
  EXPECT_EQ(disk.files[kExportAnswersFileName],
            "BAND OF 40CW=40\r\nCALLSIGN=W1AW\r\nCATEGORY-BAND=ALL\r\nCATEGORY-MODE=MIXED\r\n"
            "CATEGORY-OPERATOR=SINGLE-OP\r\nCATEGORY-POWER=LOW\r\nCONTEST=ARRL-SS-CW\r\n"
            "SENT-EXCHANGE=# A 86 CT\r\n");

  // The logger's files are only read.
  for (const auto& [name, contents] : before) EXPECT_EQ(disk.files[name], contents) << name;
  for (const std::string& operation : disk.log)
    EXPECT_TRUE(operation == "write ARRL_SWEEPSTAKES.LOG" || operation == "write ARRL_SWEEPSTAKES.ADI" ||
                operation == std::string("write ") + kExportAnswersFileName)
        << operation;
}

TEST_F(ExportRunTest, ASecondRunAsksNothingAndWritesTheSameLogs) {
  run(kFirstAnswers);
  std::map<std::string, std::string> first = disk.files;
  disk.files.erase("ARRL_SWEEPSTAKES.LOG");
  disk.files.erase("ARRL_SWEEPSTAKES.ADI");
  EXPECT_EQ(run({}), kOpening + kClosing);
  EXPECT_EQ(disk.files, first);
}

TEST_F(ExportRunTest, ARememberedAnswerThatNoLongerFitsIsAskedAgain) {
  run(kFirstAnswers);
  ExportAnswers answers = parseExportAnswers(disk.files[kExportAnswersFileName]);
  answers.values["CATEGORY-POWER"] = "MEDIUM";
  disk.files[kExportAnswersFileName] = composeExportAnswers(answers);
  EXPECT_EQ(run({"QRP"}), kOpening + "POWER (HIGH, LOW, QRP) ? QRP\n" + kClosing);
  EXPECT_NE(disk.files["ARRL_SWEEPSTAKES.LOG"].find("CATEGORY-POWER: QRP\r\n"), std::string::npos);
}

TEST_F(ExportRunTest, AnUnknownModeAndABandOfNoSheetAreAskedAndWarnedOf) {
  std::string log = testContestLog();
  log.replace(1 * kQsoRecordSize + 27, 5, "DIG  ");  // QSO 2's mode
  log.replace(3 * kQsoRecordSize + 22, 5, "17   ");  // QSO 4's band
  disk.files["CONTSTLG"] = log;
  std::vector<std::string> answers = kFirstAnswers;
  answers.insert(answers.end(), {"DIGI", "DG", "psk", "17M", "20"});
  std::string screen = run(answers);
  EXPECT_NE(screen.find("CABRILLO MODE OF LOGGED MODE \"DIG\" (CW, PH, FM, RY, DG) ? DIGI\nNO SUCH MODE.\a\n"
                        "CABRILLO MODE OF LOGGED MODE \"DIG\" (CW, PH, FM, RY, DG) ? DG\n"
                        "ADIF MODE OF LOGGED MODE \"DIG\" (E.G. PSK) ? psk\n"
                        "WHICH BAND IS LOG SHEET 17 ? 17M\nNOT A BAND.\a\nWHICH BAND IS LOG SHEET 17 ? 20\n"),
            std::string::npos)
      << screen;
  EXPECT_NE(screen.find("QSO # 4 : BAND \"17\" IS NO LOG SHEET OF THE CONTEST\n"), std::string::npos) << screen;
  const std::string& cabrillo = disk.files["ARRL_SWEEPSTAKES.LOG"];
  EXPECT_NE(cabrillo.find("QSO:  7000 DG 1986-11-08 2105 W1AW "), std::string::npos);
  EXPECT_NE(cabrillo.find("QSO: 14000 PH 1986-11-09 0130 W1AW "), std::string::npos);
  EXPECT_NE(disk.files["ARRL_SWEEPSTAKES.ADI"].find("<MODE:3>PSK "), std::string::npos);
  EXPECT_NE(disk.files[kExportAnswersFileName].find("ADIF MODE OF DIG=PSK\r\n"), std::string::npos);
}

TEST_F(ExportRunTest, MissingOrDamagedFilesEndTheRunAndWriteNothing) {
  struct Case {
    std::string what;
    std::function<void(MemoryDisk&)> damage;
    std::string message;
  };
  const std::vector<Case> cases = {
      {"no state file", [](MemoryDisk& d) { d.files.erase("DUPELOGA"); },
       "DUPELOGA NOT FOUND. RUN QSOEXPORT IN THE CONTEST'S FOLDER."},
      {"no log", [](MemoryDisk& d) { d.files.erase("CONTSTLG"); }, "CONTSTLG NOT FOUND."},
      {"a log shorter than its count", [](MemoryDisk& d) { d.files["CONTSTLG"].resize(5 * kQsoRecordSize + 20); },
       "CONTSTLG HOLDS 5 RECORDS, BUT DUPELOGA COUNTS 6 QSOS"},
  };
  for (const Case& c : cases) {
    disk = MemoryDisk();
    putTestContest(disk);
    c.damage(disk);
    std::map<std::string, std::string> before = disk.files;
    EXPECT_EQ(run({}, kExportFailed), kOpening.substr(0, kOpening.find('\n') + 1) + c.message + "\a\n") << c.what;
    EXPECT_EQ(disk.files, before) << c.what;
  }

  // A state file cut short: the reader's own message names the fault.
  disk.files["DUPELOGA"].resize(60);
  std::map<std::string, std::string> before = disk.files;
  std::string screen = run({}, kExportFailed);
  EXPECT_EQ(screen.rfind(kOpening.substr(0, kOpening.find('\n') + 1), 0), 0u);
  EXPECT_GT(screen.size(), kOpening.find('\n') + 3) << "a message follows the title";
  EXPECT_EQ(disk.files, before);
}

// A logger at work in the folder: refused before anything is read; other
// readers do not stand in the way.
TEST_F(ExportRunTest, ALoggerAtWorkInTheFolderRefusesTheRunBeforeAnythingIsRead) {
  std::map<std::string, std::string> before = disk.files;
  {
    MemoryFolderLock logger(folder);
    ASSERT_EQ(logger.take(LockKind::alone).status, LockStatus::taken);
    EXPECT_EQ(run({}, kExportFailed),
              kOpening.substr(0, kOpening.find('\n') + 1) +
                  "QSOKEEPER IS USING THE CONTEST IN THIS FOLDER. END IT WITH QRT, THEN START QSOEXPORT AGAIN.\a\n");
    EXPECT_EQ(disk.files, before);
    EXPECT_TRUE(disk.log.empty());
  }
  MemoryFolderLock otherReader(folder);
  ASSERT_EQ(otherReader.take(LockKind::shared).status, LockStatus::taken);
  EXPECT_EQ(run(kFirstAnswers).rfind(kOpening, 0), 0u);
}

TEST(BaseName, KeepsOnlyCharactersSafeInAFileName) {
  EXPECT_EQ(exportBaseName("ARRL SWEEPSTAKES"), "ARRL_SWEEPSTAKES");
  EXPECT_EQ(exportBaseName("../cq ww/dx"), "___CQ_WW_DX");
  EXPECT_EQ(exportBaseName("  "), "CONTEST");
}

// The ADIF file read back by an independent parser gives every field of
// every QSO as it was meant.
TEST_F(ExportRunTest, AnIndependentParserReadsTheAdifFileBack) {
  std::string checkDir = ADIF_CHECK_DIR;
  if (!std::filesystem::exists(checkDir + "/node_modules/adif-parser-ts") ||
      std::system("node --version >/dev/null 2>&1") != 0)
    GTEST_SKIP() << "the ADIF parser is not installed: npm ci --prefix " << checkDir;
  run(kFirstAnswers);
  testsupport::TempFolder temp("qsoexport-check");
  temp.write("check.adi", disk.files["ARRL_SWEEPSTAKES.ADI"]);
  std::string command = "node " + checkDir + "/check.js " + temp.file("check.adi");
  std::FILE* pipe = ::popen(command.c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  std::string parsed;
  char buffer[4096];
  while (std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) parsed.append(buffer, n);
  EXPECT_EQ(::pclose(pipe), 0);

  auto record = [](const std::string& call, const std::string& date, const std::string& time, const std::string& band,
                   const std::string& mode, const std::string& rst, const std::string& srx, const std::string& stx) {
    return "BAND=" + band + "\nCALL=" + call + "\nCONTEST_ID=ARRL-SS-CW\nMODE=" + mode + "\nQSO_DATE=" + date +
           "\nRST_RCVD=" + rst + "\nSRX_STRING=" + srx + "\nSTATION_CALLSIGN=W1AW\nSTX_STRING=" + stx +
           "\nTIME_ON=" + time + "\n--\n";
  };
  EXPECT_EQ(parsed,
            "ADIF_VER=3.1.4\nPROGRAMID=QSOEXPORT\nPROGRAMVERSION=1.0\nTEXT=Contest log ARRL-SS-CW of W1AW\n--\n" +
                record("W1AB", "19861108", "2100", "80m", "CW", "599", "CT", "1 A 86 CT") +
                record("K3AX", "19861108", "2105", "40m", "CW", "599", "NH", "2 A 86 CT") +
                record("W9XX", "19861108", "2359", "80m", "CW", "599", "IL", "6 A 86 CT") +
                record("N3AX", "19861109", "0130", "20m", "SSB", "59", "CT", "4 A 86 CT") +
                record("VE3XYZ", "19861109", "0131", "20m", "SSB", "12345", "ON", "5 A 86 CT"));
}

}  // namespace
}  // namespace qso
