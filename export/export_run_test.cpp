#include "export_run.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "export/formats/adif_country.h"
#include "contest/file_names.h"
#include "contest/program_end.h"
#include "contest/qso_companion.h"
#include "contest/radio_bands_file.h"
#include "contest/testing/memory_folder_lock.h"
#include "export/questions/export_answers.h"
#include "export/testing/export_test_contest.h"
#include "export/testing/fixture_contests.h"
#include "export_steps.h"
#include "testsupport/scripted_console.h"
#include "testsupport/temp_folder.h"

namespace qso {
namespace {

// The hand-made Sweepstakes of testing/, a log from before CONTSTLX.
std::vector<std::string> firstAnswers() {
  std::vector<std::string> answers = {"w1aw", "ARRL SS"};
  std::vector<std::string> header = headerAnswers("W1AW", "ARRL-SS-CW", "ALL", "MIXED");
  answers.insert(answers.end(), header.begin() + 1, header.end());
  answers.insert(answers.end(), {"#", "A", "86", "CT", "40CW", "40"});
  return answers;
}

const std::string kOpening =
    "QSOEXPORT: THE CONTEST LOG AS CABRILLO AND ADIF\n"
    "CONTEST: ARRL SWEEPSTAKES  QSOS: 6  DELETED: 1 \n";
const std::string kTemplate = "QSO LINES AS THE ARRL SWEEPSTAKES TEMPLATE HAS THEM\n";

const std::string kClosing =
    "QSO # 1 : NO PRECEDENCE IN THE EXCHANGE \"599 CT\": LEFT BLANK\n"
    "QSO # 1 : NO CK IN THE EXCHANGE \"599 CT\": LEFT BLANK\n"
    "QSO # 2 : NO PRECEDENCE IN THE EXCHANGE \"599 NH\": LEFT BLANK\n"
    "QSO # 2 : NO CK IN THE EXCHANGE \"599 NH\": LEFT BLANK\n"
    "QSO # 4 : NO NR IN THE EXCHANGE \"59 CT\": LEFT BLANK\n"
    "QSO # 4 : NO PRECEDENCE IN THE EXCHANGE \"59 CT\": LEFT BLANK\n"
    "QSO # 5 : EXCHANGE \"12345 *      ON\" FILLS ITS 15 CHARACTERS, MAYBE CUT\n"
    "QSO # 5 : NO PRECEDENCE IN THE EXCHANGE \"12345 ON\": LEFT BLANK\n"
    "QSO # 5 : NO CK IN THE EXCHANGE \"12345 ON\": LEFT BLANK\n"
    "QSO # 5 : NR \"12345\" CUT TO 4 CHARACTERS\n"
    "QSO # 6 : NO PRECEDENCE IN THE EXCHANGE \"599 IL\": LEFT BLANK\n"
    "QSO # 6 : NO CK IN THE EXCHANGE \"599 IL\": LEFT BLANK\n" +
    // The country file of the machine the test runs on, said once.
    exportCountries(".", std::getenv(contest::kCountryFileVariable)).line +
    "\n"
    "WRITTEN: ARRL_SWEEPSTAKES.LOG AND ARRL_SWEEPSTAKES.ADI WITH 5 QSOS\n"
    "12 WARNING(S): MEND THE FILES BEFORE YOU SEND THEM.\a\n";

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
  std::string screen = run(firstAnswers());
  EXPECT_EQ(screen.rfind(kOpening + "YOUR CALL SIGN ? w1aw\n"
                                    "CABRILLO CONTEST NAME (E.G. ARRL-SS-CW) ? ARRL SS\n"
                                    "LETTERS, DIGITS AND - ONLY.\a\n"
                                    "CABRILLO CONTEST NAME (E.G. ARRL-SS-CW) ? ARRL-SS-CW\n"
                                    "OPERATOR (SINGLE-OP, MULTI-OP, CHECKLOG) ? SINGLE-OP\n",
                         0),
            0u)
      << screen;
  EXPECT_NE(screen.find("SOAPBOX LINE 1 (EMPTY WHEN DONE) ? \n" + kTemplate +
                        "SENT NR (# FOR THE QSO NUMBER, OR DIGITS, SUCH AS 123) ? #\n"
                        "SENT PRECEDENCE (ONE OF A, B, M, Q, S, U) ? A\n"
                        "SENT CK (TWO DIGITS, SUCH AS 86) ? 86\n"
                        "SENT SECTION (TWO OR THREE LETTERS, SUCH AS CT OR ENY) ? CT\n"
                        "WHICH BAND IS LOG SHEET 40CW ? 40CW\n"
                        "A BAND SUCH AS 160, 30M, 2M, 222, 70CM, 1296, 10GHZ OR LIGHT.\a\n"
                        "WHICH BAND IS LOG SHEET 40CW ? 40\n" +
                        kClosing),
            std::string::npos)
      << screen;
  EXPECT_TRUE(screen.ends_with(kClosing)) << screen;
  EXPECT_EQ(disk.files["ARRL_SWEEPSTAKES.LOG"], testdataFile("ARRL_SWEEPSTAKES.LOG"));
  EXPECT_EQ(disk.files["ARRL_SWEEPSTAKES.ADI"], testdataFile("ARRL_SWEEPSTAKES.ADI"));
  EXPECT_NE(disk.files[kExportAnswersFileName].find("BAND OF 40CW=40\r\nCALLSIGN=W1AW\r\n"), std::string::npos);
  EXPECT_NE(disk.files[kExportAnswersFileName].find("SENT NR=#\r\n"), std::string::npos);

  // The logger's files are only read.
  for (const auto& [name, contents] : before) EXPECT_EQ(disk.files[name], contents) << name;
  for (const std::string& operation : disk.log)
    EXPECT_TRUE(operation == "write ARRL_SWEEPSTAKES.LOG" || operation == "write ARRL_SWEEPSTAKES.ADI" ||
                operation == std::string("write ") + kExportAnswersFileName)
        << operation;
}

TEST_F(ExportRunTest, ASecondRunAsksNothingAndWritesTheSameLogs) {
  run(firstAnswers());
  std::map<std::string, std::string> first = disk.files;
  disk.files.erase("ARRL_SWEEPSTAKES.LOG");
  disk.files.erase("ARRL_SWEEPSTAKES.ADI");
  EXPECT_EQ(run({}), kOpening + kTemplate + kClosing);
  EXPECT_EQ(disk.files, first);
}

// A sheet's band the operator gave the logger for the radio is not asked
// again; the file of another contest is not taken for this one's.
TEST_F(ExportRunTest, TheBandGivenForTheRadioIsNotAskedAgain) {
  ContestState state = loadContest(disk).state;
  std::vector<std::string> answers = firstAnswers();
  answers.resize(answers.size() - 2);  // the band's answers
  disk.files[kRadioBandsFileName] = formatSheetAnswers(state, {{"40CW", bandNamed("40")}});
  std::string screen = run(answers);
  EXPECT_EQ(screen.find("WHICH BAND IS LOG SHEET"), std::string::npos) << screen;
  EXPECT_EQ(disk.files["ARRL_SWEEPSTAKES.LOG"], testdataFile("ARRL_SWEEPSTAKES.LOG"));

  disk.files.erase(kExportAnswersFileName);
  state.contestName = "ANOTHER CONTEST";
  disk.files[kRadioBandsFileName] = formatSheetAnswers(state, {{"40CW", bandNamed("80")}});
  screen = run(firstAnswers());
  EXPECT_NE(screen.find("WHICH BAND IS LOG SHEET 40CW ? 40\n"), std::string::npos) << screen;
  EXPECT_EQ(disk.files["ARRL_SWEEPSTAKES.LOG"], testdataFile("ARRL_SWEEPSTAKES.LOG"));
}

TEST_F(ExportRunTest, ARememberedAnswerThatNoLongerFitsIsAskedAgain) {
  run(firstAnswers());
  ExportAnswers answers = parseExportAnswers(disk.files[kExportAnswersFileName]);
  answers.values["CATEGORY-POWER"] = "MEDIUM";
  answers.values["SENT CK"] = "ABC";
  answers.values["ADDRESS LINES"] = "7";  // more lines than a header holds
  disk.files[kExportAnswersFileName] = composeExportAnswers(answers);
  EXPECT_EQ(run({"QRP", "", "#", "86"}), kOpening +
                                             "POWER (HIGH, LOW, QRP) ? QRP\n"
                                             "ADDRESS LINE 1 (EMPTY WHEN DONE) ? \n" +
                                             kTemplate +
                                             "SENT CK (TWO DIGITS, SUCH AS 86) ? #\n"
                                             "TWO DIGITS, SUCH AS 86, AT MOST 2 CHARACTERS.\a\n"
                                             "SENT CK (TWO DIGITS, SUCH AS 86) ? 86\n" +
                                             kClosing);
}

TEST_F(ExportRunTest, AnUnreadableDateOrTimeIsAskedOnceAndTheLogLeftAsItIs) {
  std::string log = testContestLog();
  log.replace(1 * kQsoRecordSize + 8, 4, "2400");  // QSO 2's time
  log.replace(3 * kQsoRecordSize, 8, "        ");  // QSO 4's date
  disk.files["CONTSTLG"] = log;
  std::vector<std::string> answers = firstAnswers();
  answers.insert(answers.end(), {"2460", "2106", "11/09/86"});
  std::string screen = run(answers);
  EXPECT_NE(screen.find("QSO # 2 K3AX: TIME 2400 CANNOT BE READ. UTC ? 2460\n"
                        "FOUR DIGITS HHMM, SUCH AS 1805.\a\n"
                        "QSO # 2 K3AX: TIME 2400 CANNOT BE READ. UTC ? 2106\n"
                        "QSO # 4 N3AX: NO DATE LOGGED. DATE (MM/DD/YY) ? 11/09/86\n"),
            std::string::npos)
      << screen;
  const std::string cabrillo = disk.files["ARRL_SWEEPSTAKES.LOG"];
  EXPECT_NE(cabrillo.find("QSO:  7000 CW 1986-11-08 2106 W1AW          2 A 86 CT  K3AX"), std::string::npos)
      << cabrillo;
  EXPECT_NE(disk.files["ARRL_SWEEPSTAKES.ADI"].find("<CALL:4>N3AX <QSO_DATE:8>19861109 <TIME_ON:4>0130 "),
            std::string::npos);
  EXPECT_EQ(disk.files["CONTSTLG"], log);

  disk.files.erase("ARRL_SWEEPSTAKES.LOG");
  EXPECT_EQ(run({}).find("CANNOT BE READ"), std::string::npos) << "remembered";
  EXPECT_EQ(disk.files["ARRL_SWEEPSTAKES.LOG"], cabrillo);
}

TEST_F(ExportRunTest, AnUnknownModeAndABandOfNoSheetAreAskedAndWarnedOf) {
  std::string log = testContestLog();
  log.replace(1 * kQsoRecordSize + 27, 5, "DIG  ");  // QSO 2's mode
  log.replace(3 * kQsoRecordSize + 22, 5, "17   ");  // QSO 4's band
  disk.files["CONTSTLG"] = log;
  std::vector<std::string> answers = firstAnswers();
  answers.insert(answers.end(), {"DIGI", "DG", "psk31", "psk"});
  std::string screen = run(answers);
  EXPECT_NE(
      screen.find("CABRILLO MODE OF LOGGED MODE \"DIG\" (CW, PH, FM, RY, DG) ? DIGI\nONE OF CW, PH, FM, RY, DG.\a\n"
                  "CABRILLO MODE OF LOGGED MODE \"DIG\" (CW, PH, FM, RY, DG) ? DG\n"
                  "ADIF MODE OF LOGGED MODE \"DIG\" (E.G. PSK) ? psk31\n"
                  "A MODE OF ADIF, SUCH AS PSK, FT8, RTTY, SSB, CW, FM, AM OR OLIVIA.\a\n"
                  "ADIF MODE OF LOGGED MODE \"DIG\" (E.G. PSK) ? psk\n"),
      std::string::npos)
      << screen;
  EXPECT_NE(screen.find("QSO # 4 : BAND \"17\" IS NO LOG SHEET OF THE CONTEST\n"), std::string::npos) << screen;
  const std::string& cabrillo = disk.files["ARRL_SWEEPSTAKES.LOG"];
  EXPECT_NE(cabrillo.find("QSO:  7000 DG 1986-11-08 2105 W1AW "), std::string::npos);
  EXPECT_NE(cabrillo.find("QSO: 18068 PH 1986-11-09 0130 W1AW "), std::string::npos) << "17 is a band";
  EXPECT_NE(disk.files["ARRL_SWEEPSTAKES.ADI"].find("<MODE:3>PSK "), std::string::npos);
  EXPECT_NE(disk.files[kExportAnswersFileName].find("ADIF MODE OF DIG=PSK\r\n"), std::string::npos);
}

TEST_F(ExportRunTest, TheEndOfInputAtAnyQuestionEndsTheRunAndWritesNothing) {
  std::vector<std::string> answers = firstAnswers();
  std::map<std::string, std::string> before = disk.files;
  for (std::size_t given = 0; given < answers.size(); ++given) {
    ScriptedConsole console(std::vector<std::string>(answers.begin(), answers.begin() + given));
    Screen screen(console);
    MemoryFolderLock lock(folder);
    EXPECT_THROW(runExport(screen, disk, lock), ProgramEnd) << given;
    EXPECT_EQ(disk.files, before) << given;
  }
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
  EXPECT_EQ(run(firstAnswers()).rfind(kOpening, 0), 0u);
}

TEST(BaseName, KeepsOnlyCharactersSafeInAFileName) {
  EXPECT_EQ(exportBaseName("ARRL SWEEPSTAKES"), "ARRL_SWEEPSTAKES");
  EXPECT_EQ(exportBaseName("../cq ww/dx"), "___CQ_WW_DX");
  EXPECT_EQ(exportBaseName("  "), "CONTEST");
}

// A contest name longer than a file name may be: the logs' names are cut
// so that the folder takes them, and the new file each is written as.
TEST(BaseName, IsCutToWhatTheFolderTakes) {
  testsupport::TempFolder folder("qsoexport-names");
  RealDisk disk(folder.path());
  std::string base = exportBaseName(std::string(260, 'A'), exportNameRoom(disk.longestName()));
  EXPECT_EQ(base, std::string(247, 'A'));
  for (const char* suffix : {kCabrilloSuffix, kAdifSuffix})
    EXPECT_TRUE(disk.writeFile(base + suffix, "log").ok()) << disk.writeFile(base + suffix, "log").message();
  EXPECT_EQ(exportNameRoom(8), 0u);
}

// A folder whose names are too short for the contest's: said before any
// question, with nothing written.
TEST_F(ExportRunTest, AContestNameTheFolderCannotTakeIsRefusedBeforeAnyQuestion) {
  struct ShortNames : MemoryDisk {
    std::size_t longestName() override { return 12; }
  } shortNames;
  shortNames.files = disk.files;
  ScriptedConsole console(firstAnswers());
  Screen screen(console);
  MemoryFolderLock lock(folder);
  EXPECT_EQ(runExport(screen, shortNames, lock), kExportFailed);
  EXPECT_EQ(console.transcript(),
            "QSOEXPORT: THE CONTEST LOG AS CABRILLO AND ADIF\n"
            "THE CONTEST NAME IS TOO LONG FOR A FILE NAME: ARRL SWEEPSTAKES\a\n");
  EXPECT_EQ(shortNames.files, disk.files);
}

// The logger's own Sweepstakes: the exchange as typed comes from CONTSTLX,
// and without that file from the cut records, with a warning.
struct CompanionTest : ::testing::Test {
  MemoryDisk disk;
  FixtureContest contest = sweepstakesContest();
  void SetUp() override { logContest(disk, contest.typed); }
  std::string run() {
    ScriptedConsole console(contest.answers);
    Screen screen(console);
    MemoryLockFolder folder;
    MemoryFolderLock lock(folder);
    EXPECT_EQ(runExport(screen, disk, lock), kExportDone);
    return console.transcript();
  }
};

TEST_F(CompanionTest, ALogWithoutItsCompanionFileStillExportsFromItsRecords) {
  ASSERT_TRUE(disk.files.count(kCompanionFileName));
  disk.files.erase(kCompanionFileName);
  std::string screen = run();
  EXPECT_NE(screen.find("QSO # 1 : EXCHANGE \"123B74 *      C\" FILLS ITS 15 CHARACTERS, MAYBE CUT\n"),
            std::string::npos)
      << screen;
  EXPECT_NE(disk.files["SS_CW.LOG"].find(" W1AB        123 B 74 C\r\n"), std::string::npos) << disk.files["SS_CW.LOG"];
}

// A contest cut off between saves (a power cut at its last prompt): the
// saved pair is the first prompt's, the QSOs are in the journal, and the
// export gives every one of them, as from the contest saved at its end.
TEST_F(CompanionTest, AContestCutOffBetweenSavesExportsEveryPromptedQso) {
  const std::string whole = run();
  const std::string cabrillo = disk.files["SS_CW.LOG"];
  MemoryDisk cutOff;
  {
    MemoryDisk logging;
    ScriptedConsole console(contest.typed);
    console.atPrompt = [&](int) {
      cutOff = logging;
      cutOff.powerCut();
    };
    FixedClock clock;
    RecordingPrinter printer;
    MemoryLockFolder folder;
    MemoryFolderLock lock(folder);
    runQsokeeper(console, clock, printer, logging, lock, 1e9);
  }
  ASSERT_NE(cutOff.files[kJournalFileName], "");
  disk = cutOff;
  EXPECT_EQ(run(), whole);
  EXPECT_EQ(disk.files["SS_CW.LOG"], cabrillo);
}

TEST_F(CompanionTest, TheRadiosFrequencyIsWrittenWhereItLiesOnTheSheetsBand) {
  std::string& companion = disk.files[kCompanionFileName];
  auto setFrequency = [&companion](int n, std::uint64_t hz) {
    CompanionLayout layout = *parseCompanionHeader(companion);
    auto at = static_cast<std::size_t>(layout.recordOffset(n));
    QsoCompanion record = *parseQsoCompanion(companion.substr(at, static_cast<std::size_t>(layout.recordSize)));
    record.frequencyHz = hz;
    companion.replace(at, static_cast<std::size_t>(layout.recordSize), formatQsoCompanion(record, layout.recordSize));
  };
  setFrequency(1, 3'545'250);
  setFrequency(2, 7'030'000);  // logged on the 80 m sheet
  std::string screen = run();
  EXPECT_NE(screen.find("QSO # 2 : FREQUENCY 7.03 MHZ IS NOT ON BAND 80m: LEFT OUT\n"), std::string::npos) << screen;
  EXPECT_NE(disk.files["SS_CW.LOG"].find("QSO:  3545 CW 1986-11-08 2101 W1AW"), std::string::npos);
  EXPECT_NE(disk.files["SS_CW.LOG"].find("QSO:  3500 CW 1986-11-08 2102 W1AW"), std::string::npos);
  EXPECT_NE(disk.files["SS_CW.ADI"].find("<BAND:3>80m <FREQ:7>3.54525 "), std::string::npos) << disk.files["SS_CW.ADI"];
}

// Past 0000 UTC without a DATE command the logger keeps the day before:
// the export dates such QSOs the next day, so that time order keeps them
// last, and says so once.
TEST(ExportDates, ATimeThatGoesBackOnTheSameLoggedDateIsTheNextDay) {
  MemoryDisk disk;
  logContest(disk, joined(contestSetUp("FIELD DAY", {"20", "40"}, "06/25/26", "SSB"),
                          {"W1AB 2A CT 2355", "K3AX 1D MDC 2359", "N2BB 3F NNY 0003", "W3CC 1E EPA 0003"}));
  ScriptedConsole console(joined(headerAnswers("W1AW", "ARRL-FD", "ALL", "SSB"), {"2A", "CT"}));
  Screen screen(console);
  MemoryLockFolder folder;
  MemoryFolderLock lock(folder);
  ASSERT_EQ(runExport(screen, disk, lock), kExportDone) << console.transcript();
  const std::string& log = disk.files["FIELD_DAY.LOG"];
  std::size_t at = 0;
  for (const char* line :
       {"2026-06-25 2355 W1AW          2A  CT     W1AB", "2026-06-25 2359 W1AW          2A  CT     K3AX",
        "2026-06-26 0003 W1AW          2A  CT     N2BB", "2026-06-26 0003 W1AW          2A  CT     W3CC"}) {
    at = log.find(line, at);
    EXPECT_NE(at, std::string::npos) << line << " in order in\n" << log;
  }
  EXPECT_NE(disk.files["FIELD_DAY.ADI"].find("<CALL:4>N2BB <QSO_DATE:8>20260626 "), std::string::npos);
  std::string transcript = console.transcript();
  std::string warning = "QSO # 3 AT 0003 AFTER 2359 ON 2026-06-25: DATED 2026-06-26 (NO DATE COMMAND WAS TYPED)\n";
  EXPECT_NE(transcript.find(warning), std::string::npos) << transcript;
  EXPECT_EQ(transcript.find("QSO # 4"), std::string::npos) << "once per day change";
  EXPECT_NE(transcript.find("1 WARNING(S)"), std::string::npos) << transcript;
}

// A name no template knows is said at once, with the known names closest
// to it, before any QSO question; the piped answers stay as they were.
TEST(ExportContestName, ANameNoTemplateKnowsIsSaidWithTheClosestKnownOnes) {
  FixtureContest contest = fieldDayContest();
  MemoryDisk disk;
  logContest(disk, contest.typed);
  std::vector<std::string> answers = contest.answers;
  answers[1] = "FIELD-DAY";
  answers.back() = "CT";  // the generic template's sent report and exchange
  answers.end()[-2] = "59";
  ScriptedConsole console(answers);
  Screen screen(console);
  MemoryLockFolder folder;
  MemoryFolderLock lock(folder);
  ASSERT_EQ(runExport(screen, disk, lock), kExportDone) << console.transcript();
  EXPECT_NE(console.transcript().find("SOAPBOX LINE 1 (EMPTY WHEN DONE) ? \n"
                                      "NO TEMPLATE KNOWS THE CONTEST NAME FIELD-DAY: ITS QSO LINES TAKE THE REPORT "
                                      "AND EXCHANGE TEMPLATE.\n"
                                      "THE CLOSEST KNOWN NAMES: ARRL-FD, WFD.\n"
                                      "QSO LINES AS THE REPORT AND EXCHANGE TEMPLATE HAS THEM\n"),
            std::string::npos)
      << console.transcript();
  EXPECT_NE(disk.files["FIELD_DAY.LOG"].find("CONTEST: FIELD-DAY\r\n"), std::string::npos);
  EXPECT_EQ(disk.files["FIELD_DAY.ADI"].find("CONTEST_ID"), std::string::npos) << "ADIF's list has no FIELD-DAY";
}

// A team's merged log, in the team's order: each position's QSO numbers
// and times are its own.
TEST(ExportDates, AMergedLogIsDatedPerPosition) {
  auto qso = [](const char* position, int number, const char* time) {
    ExportQso q;
    q.position = position;
    q.number = number;
    q.date = {2026, 6, 25};
    q.time = time;
    return q;
  };
  std::vector<ExportQso> qsos = {qso("RUN", 1, "2358"), qso("S&P", 1, "2350"), qso("S&P", 2, "0001"),
                                 qso("RUN", 2, "2359"), qso("RUN", 3, "0002")};
  std::vector<ExportWarning> warnings;
  dateAfterMidnight(qsos, warnings);
  std::vector<int> days;
  for (const ExportQso& q : qsos) days.push_back(q.date.day);
  EXPECT_EQ(days, (std::vector<int>{25, 25, 26, 25, 26}));
  ASSERT_EQ(warnings.size(), 2u);
  EXPECT_EQ(warnings[0].position + " " + warnings[0].text,
            "RUN AT 0002 AFTER 2359 ON 2026-06-25: DATED 2026-06-26 (NO DATE COMMAND WAS TYPED)");
  EXPECT_EQ(warnings[1].position + " " + warnings[1].text,
            "S&P AT 0001 AFTER 2350 ON 2026-06-25: DATED 2026-06-26 (NO DATE COMMAND WAS TYPED)");
}

}  // namespace
}  // namespace qso
