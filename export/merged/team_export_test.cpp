#include "merged/team_export.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>

#include "export/formats/adif_country.h"
#include "contest/file_names.h"
#include "contest/program_end.h"
#include "contest/qso_record.h"
#include "export/questions/export_answers.h"
#include "merged/merged_log.h"
#include "contest/team_event.h"
#include "contest/team_files.h"
#include "export/testing/export_test_contest.h"
#include "contest/testing/memory_folder_lock.h"
#include "testsupport/scripted_console.h"
#include "export/testing/team_contest.h"

namespace qso {
namespace {

// The positions' folders in memory, each with its lock, and the current
// folder the export writes to.
struct FoldersTest : ::testing::Test {
  struct Folder {
    MemoryDisk disk;
    MemoryLockFolder lock;
  };
  std::map<std::string, Folder> folders;
  MemoryDisk out;

  void SetUp() override {
    for (const TeamPositionLog& p : teamPositionLogs()) {
      MemoryDisk& disk = folders[folderOf(p.name)].disk;
      logContest(disk, teamPositionTyped(p));
      disk.log.clear();
    }
  }
  static std::string folderOf(const std::string& position) {
    std::string folder = "../" + position;
    for (char& c : folder) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return folder + "/";  // named after its position, as a station would
  }
  std::vector<std::string> paths() { return {folderOf("W1AB"), folderOf("K3AX"), folderOf("RUN1")}; }

  std::string run(const std::vector<std::string>& answers, const std::vector<std::string>& paths,
                  ExportExit expected = kExportDone) {
    ScriptedConsole console(answers);
    Screen screen(console);
    FolderVisit visit = [this](const std::string& path, const std::function<void(Disk&, FolderLock&)>& read) {
      Folder& folder = folders[path];
      MemoryFolderLock lock(folder.lock);
      read(folder.disk, lock);
    };
    EXPECT_EQ(runFoldersExport(screen, out, paths, visit), expected) << console.transcript();
    EXPECT_FALSE(console.inputLeft()) << console.transcript();
    return console.transcript();
  }
};

TEST_F(FoldersTest, ThePositionsFoldersGiveOneLogOfTheTeamInTimeOrderByteForByte) {
  std::map<std::string, std::map<std::string, std::string>> before;
  for (auto& [path, folder] : folders) before[path] = folder.disk.files;
  std::string screen = run(teamAnswers(), paths());
  EXPECT_EQ(screen.rfind("QSOEXPORT: THE TEAM'S LOG AS CABRILLO AND ADIF\n"
                         "POSITION W1AB, FOLDER ../w1ab/: QSOS: 2  DELETED: 0 \n"
                         "POSITION K3AX, FOLDER ../k3ax/: QSOS: 3  DELETED: 0 \n"
                         "POSITION RUN1, FOLDER ../run1/: QSOS: 1  DELETED: 1 \n"
                         "TEAM OF ARRL DX: QSOS: 6  POSITIONS: K3AX RUN1 W1AB\n"
                         "THE TEAM'S SET-UP IS POSITION W1AB'S.\n",
                         0),
            0u)
      << screen;
  for (const std::string& shown : std::vector<std::string>{
           "OPERATORS (CALLS WITH BLANKS BETWEEN, @ BEFORE THE HOST'S; EMPTY FOR K3AX W1AB, - FOR NONE) ? \n",
           "TRANSMITTER OF POSITION K3AX (0 OR 1) ? 1\nTRANSMITTER OF POSITION RUN1 (0 OR 1) ? 1\n"
           "TRANSMITTER OF POSITION W1AB (0 OR 1) ? 0\n"
           "DUPES: 1 QSO WORKED A CALL AGAIN ON ITS SHEET: KEPT, AS SPONSORS ASK, AND SCORED NOTHING.\n" +
               exportCountries(".", std::getenv(contest::kCountryFileVariable)).line +
               "\n"
               "WRITTEN: ARRL_DX.LOG AND ARRL_DX.ADI WITH 6 QSOS\n"})
    EXPECT_NE(screen.find(shown), std::string::npos) << screen;
  EXPECT_TRUE(screen.ends_with("WITH 6 QSOS\n")) << "no warnings";
  EXPECT_EQ(out.files[kTeamBase + ".LOG"], testdataFile("team/" + kTeamBase + ".LOG"));
  EXPECT_EQ(out.files[kTeamBase + ".ADI"], testdataFile("team/" + kTeamBase + ".ADI"));
  // The positions' folders are only read, each under its shared lock, let go after.
  for (auto& [path, folder] : folders) {
    EXPECT_EQ(folder.disk.files, before[path]) << path;
    EXPECT_TRUE(folder.disk.log.empty()) << path;
    EXPECT_EQ(folder.lock.shared, 0) << path;
  }

  // A second run asks nothing and writes the same.
  std::map<std::string, std::string> first = out.files;
  out.files.erase(kTeamBase + ".LOG");
  screen = run({}, paths());
  EXPECT_EQ(screen.find("? "), std::string::npos) << screen;
  EXPECT_EQ(out.files, first);
}

TEST_F(FoldersTest, AFolderThatCannotBeReadEndsTheRunNamingItAndWritesNothing) {
  struct Case {
    std::string what;
    std::function<void(FoldersTest&)> damage;
    std::vector<std::string> paths;
    std::string message;
  };
  const std::string k3ax = folderOf("K3AX");
  const std::vector<Case> cases = {
      {"a position still logging", [k3ax](FoldersTest& t) { ++t.folders[k3ax].lock.alone; }, paths(),
       "QSOKEEPER IS USING THE CONTEST IN FOLDER ../k3ax/. END IT WITH QRT, THEN START QSOEXPORT AGAIN."},
      {"no contest", [](FoldersTest&) {}, {folderOf("W1AB"), "."}, "FOLDER . HOLDS NO CONTEST: DUPELOGA NOT FOUND."},
      {"a log cut short", [k3ax](FoldersTest& t) { t.folders[k3ax].disk.files[kLogFileName].resize(60); }, paths(),
       "FOLDER ../k3ax/: CONTSTLG HOLDS 1 RECORDS, BUT DUPELOGA COUNTS 3 QSOS"},
      {"another contest",
       [k3ax](FoldersTest& t) {
         MemoryDisk other;
         logContest(other, team::testing::newContest("ARRL DX CW"));
         t.folders[k3ax].disk = other;
       },
       paths(), "FOLDER ../k3ax/ HOLDS THE CONTEST \"ARRL DX CW\", NOT \"ARRL DX\"."},
      {"one position twice",
       [](FoldersTest&) {},
       {folderOf("W1AB"), folderOf("K3AX"), "backup/w1ab"},
       "FOLDERS ../w1ab/ AND backup/w1ab ARE BOTH POSITION W1AB."},
  };
  for (const Case& c : cases) {
    folders.clear();
    SetUp();
    folders["backup/w1ab"].disk = folders[folderOf("W1AB")].disk;
    c.damage(*this);
    out = MemoryDisk();
    std::string screen = run({}, c.paths, kExportFailed);
    EXPECT_TRUE(screen.ends_with(c.message + "\a\n")) << c.what << ":\n" << screen;
    EXPECT_TRUE(out.files.empty()) << c.what;
  }
}

// A position that ran in a team is named by its outbox, whatever its
// folder's name; a folder of no position's name is asked for it once.
// The team's set-up is the one a server gave; a folder whose own
// differs is told.
TEST_F(FoldersTest, NamesFromTheOutboxTheFolderOrTheOperatorAndTheTeamsSetUp) {
  folders["spare-pc"].disk = folders[folderOf("RUN1")].disk;
  folders.erase(folderOf("RUN1"));
  team::TeamEvent event;
  event.kind = team::EventKind::qso;
  event.position = "MULT";
  event.qso = 1;
  event.revision = 1;
  event.fields = {"06/25/26", "1801", "JA1ABC", "20", "SSB", "59", "100", 0};
  folders[folderOf("K3AX")].disk.files[kTeamOutboxFileName] = team::encodeEvent(event) + "\n";
  // What W1AB last saw of a server: the set-up of MULT, who gave 20 two points.
  team::TeamEvent setup;
  setup.kind = team::EventKind::setup;
  setup.position = "MULT";
  setup.setup = {kTeamContest, {{"20", 2}, {"40", 2}}, false, false};
  folders[folderOf("W1AB")].disk.files[kTeamReceivedFileName] =
      team::streamLine(1) + "\n" + team::receivedLine(1, team::encodeEvent(setup)) + "\n";

  std::vector<std::string> answers = {"RUN 1", "RUN1"};
  std::vector<std::string> rest = teamAnswers();
  answers.insert(answers.end(), rest.begin(), rest.end());
  std::string screen = run(answers, {folderOf("W1AB"), folderOf("K3AX"), "spare-pc"});
  EXPECT_NE(screen.find("POSITION MULT, FOLDER ../k3ax/: QSOS: 3  DELETED: 0 \n"
                        "POSITION NAME OF FOLDER spare-pc (1 TO 8 LETTERS OR DIGITS) ? RUN 1\n"
                        "1 TO 8 LETTERS OR DIGITS, SUCH AS RUN1.\a\n"
                        "POSITION NAME OF FOLDER spare-pc (1 TO 8 LETTERS OR DIGITS) ? RUN1\n"
                        "POSITION RUN1, FOLDER spare-pc: QSOS: 1  DELETED: 1 \n"
                        "POSITION W1AB, FOLDER ../w1ab/:\n"
                        "TEAM: THE TEAM'S SET-UP (FROM MULT) DIFFERS FROM THIS POSITION'S:\n"
                        " SHEET 20: 2 POINTS PER QSO FOR THE TEAM, 1 HERE\n"
                        "TEAM: THE TEAM'S SCORE FOLLOWS THE TEAM'S SET-UP.\n"
                        "POSITION MULT, FOLDER ../k3ax/:\n"),
            std::string::npos)
      << screen;
  EXPECT_NE(screen.find("TEAM OF ARRL DX: QSOS: 6  POSITIONS: MULT RUN1 W1AB\n"
                        "THE TEAM'S SET-UP IS POSITION MULT'S.\n"),
            std::string::npos)
      << screen;
  // 20 at two points: 5 QSOs but the dupe, 3 multipliers.
  EXPECT_NE(out.files[kTeamBase + ".LOG"].find("\r\nCLAIMED-SCORE: 30\r\nOPERATORS: W1AB\r\n"), std::string::npos)
      << out.files[kTeamBase + ".LOG"];
  EXPECT_NE(out.files[kTeamBase + ".ADI"].find("<APP_QSOEXPORT_POSITION:4>MULT <EOR>"), std::string::npos);
  EXPECT_NE(out.files[kExportAnswersFileName].find("POSITION OF FOLDER spare-pc=RUN1\r\n"), std::string::npos);
  EXPECT_EQ(run({}, {folderOf("W1AB"), folderOf("K3AX"), "spare-pc"}).find("? "), std::string::npos) << "kept";
}

// Where the entry has one transmitter nothing is asked and the column
// stays empty; with several, any digit, at the template's column or
// after its last field.
TEST_F(FoldersTest, TheTransmitterColumnFollowsTheCategory) {
  struct Case {
    std::string category;
    std::vector<std::string> ids;
    std::string firstLine;
  };
  const Case cases[] = {
      {"ONE", {}, "QSO: 14000 PH 2026-06-25 1801 W1AW          59  CT     JA1ABC        59  100\r\n"},
      {"UNLIMITED",
       {"7", "2", "0"},
       "QSO: 14000 PH 2026-06-25 1801 W1AW          59  CT     JA1ABC        59  100    0\r\n"},
  };
  for (const Case& c : cases) {
    out = MemoryDisk();
    std::string screen = run(teamAnswers(c.category, c.ids), paths());
    EXPECT_EQ(screen.find("TRANSMITTER OF") == std::string::npos, c.ids.empty()) << screen;
    EXPECT_NE(out.files[kTeamBase + ".LOG"].find(c.firstLine), std::string::npos) << c.category << "\n"
                                                                                  << out.files[kTeamBase + ".LOG"];
  }
  // A template without a column of its own: the transmitter after the section.
  out = MemoryDisk();
  std::vector<std::string> answers = teamAnswers("LIMITED", {"2", "1", "0"});
  answers[1] = "ARRL-FD";
  answers.erase(answers.end() - 5, answers.end() - 3);
  answers.insert(answers.end() - 3, {"3A", "CT"});
  run(answers, paths());
  const std::string& log = out.files[kTeamBase + ".LOG"];
  std::size_t at = log.find("QSO: 14000 PH 2026-06-25 1804 W1AW");  // K3AX's
  ASSERT_NE(at, std::string::npos) << log;
  EXPECT_EQ(log.substr(at + 78, 5), "  2\r\n") << log;
}

// Each position numbers its own QSOs: what is asked or warned of names
// the position, and an answer for one position's QSO 1 is not another's.
TEST_F(FoldersTest, QuestionsAndWarningsOfAQsoNameItsPosition) {
  for (const std::string position : {"W1AB", "K3AX"}) {
    std::string& log = folders[folderOf(position)].disk.files[kLogFileName];
    log.replace(8, 4, "2400");  // QSO 1's time
  }
  folders[folderOf("W1AB")].disk.files[kLogFileName].replace(kQsoRecordSize + 22, 5, "17   ");  // QSO 2's band
  std::vector<std::string> answers = teamAnswers();
  answers.insert(answers.end(), {"1801", "1804"});
  std::string screen = run(answers, paths());
  EXPECT_NE(screen.find("W1AB QSO # 1 JA1ABC: TIME 2400 CANNOT BE READ. UTC ? 1801\n"
                        "K3AX QSO # 1 JA1ABC: TIME 2400 CANNOT BE READ. UTC ? 1804\n"),
            std::string::npos)
      << screen;
  EXPECT_NE(screen.find("\nW1AB QSO # 2 : BAND \"17\" IS NO LOG SHEET OF THE CONTEST\n"), std::string::npos) << screen;
  EXPECT_NE(out.files[kTeamBase + ".LOG"].find(" 1804 W1AW          59  CT     JA1ABC        59  100    1\r\n"),
            std::string::npos)
      << out.files[kTeamBase + ".LOG"];
  EXPECT_NE(out.files[kExportAnswersFileName].find("TIME OF QSO K3AX 1 2400=1804\r\n"), std::string::npos);
}

// QSOs of one minute go by position, then QSO number, whichever order
// the sources give them in: the folders' order here, the stream's
// history for --team (the same sort), so both logs are byte for byte alike.
TEST_F(FoldersTest, QsosOfOneMinuteGoByPositionThenNumberWhateverTheOrderOfTheSources) {
  for (auto& [path, folder] : folders) {
    std::string& log = folder.disk.files[kLogFileName];
    for (std::size_t at = 0; at + kQsoRecordSize <= log.size(); at += kQsoRecordSize) log.replace(at + 8, 4, "1801");
  }
  std::vector<std::string> orders[] = {paths(), {folderOf("RUN1"), folderOf("K3AX"), folderOf("W1AB")}};
  std::string logs[2];
  for (int i = 0; i < 2; ++i) {
    out = MemoryDisk();
    run(teamAnswers(), orders[i]);
    logs[i] = out.files[kTeamBase + ".LOG"];
  }
  EXPECT_EQ(logs[0], logs[1]);
  std::string calls;  // each QSO line's call and transmitter
  for (std::size_t at = logs[0].find("QSO: "); at != std::string::npos; at = logs[0].find("QSO: ", at + 1))
    calls += logs[0].substr(at + 55, 6) + logs[0][logs[0].find('\r', at) - 1] + " ";
  EXPECT_EQ(calls, "JA1ABC1 JA1ABC1 VK2AB 1 G4AAA 1 JA1ABC0 DL1XX 0 ") << logs[0];
}

TEST(OperatorCalls, ThePositionsNamedByCallsInTheOrderGiven) {
  EXPECT_EQ(operatorCalls({"K3AX", "RUN1", "W1AB", "MULT", "2E0ABC", "W100AW", "9A1A", "123A", "A1", "STN2B2"}),
            "K3AX W1AB 2E0ABC W100AW 9A1A");
  EXPECT_EQ(operatorCalls({"RUN1", "RUN2"}), "");
}

}  // namespace
}  // namespace qso
