// The team's merged log through the built programs: positions of the
// built qsokeeper logging through a real nats-server of the test's own,
// then the built qsoexport, once with --team from the server and once
// with --folders from the positions' folders.
#include <sys/wait.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <regex>

#include "merged/team_export.h"
#include "contest/file_names.h"
#include "contest/team_event.h"
#include "contest/team_names.h"
#include "export/testing/export_test_contest.h"
#include "contest/testing/memory_disk.h"
#include "testsupport/nats_server.h"
#include "testsupport/scripted_console.h"
#include "export/testing/team_contest.h"
#include "testsupport/team_position.h"
#include "testsupport/reserved_port.h"
#include "testsupport/temp_folder.h"

namespace qso {
namespace {

using namespace std::chrono_literals;
using team::testing::NatsServer;
using team::testing::Position;
using testsupport::TempFolder;

const std::string kToken = "t0ken-0f-the-team";

struct ExportRun {
  std::string screen;
  int exitCode = -1;
};

// The built qsoexport in `folder` with `arguments` and `answers`, in an
// environment of no team but what `environment` adds.
ExportRun qsoexport(const std::string& folder, const std::string& arguments, const std::vector<std::string>& answers,
                    const std::string& environment = "") {
  TempFolder script("qsoexport-script");
  std::string input;
  for (const std::string& answer : answers) input += answer + "\n";
  script.write("input", input);
  std::string command = "cd '" + folder +
                        "' && env -u QSOKEEPER_TEAM -u QSOKEEPER_POSITION -u QSOKEEPER_TEAM_TOKEN "
                        "-u QSOKEEPER_TEAM_CREDENTIALS -u QSOKEEPER_TEAM_CA " +
                        environment + " '" QSOEXPORT_PATH "' " + arguments + " < '" + script.file("input") + "' > '" +
                        script.file("screen") + "' 2>&1";
  int status = std::system(command.c_str());
  return {script.read("screen"), WIFEXITED(status) ? WEXITSTATUS(status) : -1};
}

struct TeamExportTest : ::testing::Test {
  TempFolder stores{"team-store"};
  std::unique_ptr<NatsServer> server;
  void startServer(std::vector<std::string> arguments = {}) {
    server =
        std::make_unique<NatsServer>(NatsServer::Options{stores.path() + "/one", 0, "", 0, {}, std::move(arguments)});
    ASSERT_TRUE(server->start()) << server->log();
  }
};

TEST_F(TeamExportTest, ThePositionsLogThroughTheServerAndBothSourcesGiveTheSameLogByteForByte) {
  startServer({"--auth", kToken});
  std::vector<std::unique_ptr<TempFolder>> folders;
  std::vector<std::unique_ptr<Position>> positions;
  std::string paths;
  const std::vector<TeamPositionLog> logs = teamPositionLogs();
  for (const TeamPositionLog& p : logs) {
    folders.push_back(std::make_unique<TempFolder>("team-position"));
    paths += " '" + folders.back()->path() + "'";
    positions.push_back(std::make_unique<Position>(QSOKEEPER_PATH, folders.back()->path(), p.name, server->url(),
                                                   std::vector<std::string>{"QSOKEEPER_TEAM_TOKEN=" + kToken}));
    ASSERT_NE(positions.back()->enter(team::testing::newContest(kTeamContest)), "")
        << positions.back()->program().recentOutput();
  }
  // The link goes down, as a tent's Wi-Fi does, while all of them log: so
  // W1AB and K3AX both work JA1ABC on 20, each not knowing of the other.
  server->kill();
  for (std::size_t i = 0; i < positions.size(); ++i) {
    for (const std::string& line : logs[i].typed) positions[i]->program().send(line);
    positions[i]->team();  // once its lines are done
  }
  ASSERT_TRUE(server->start()) << server->log();
  // Every position knows the whole team, with nothing left to send.
  for (auto& p : positions)
    EXPECT_TRUE(team::testing::waitUntil(
        [&] {
          std::string lines = p->team();
          return lines.find("TEAM: QSOS= 6 ") != std::string::npos &&
                 lines.find(", 0 EVENTS WAITING") != std::string::npos;
        },
        20s))
        << p->name() << "\n"
        << p->team();
  std::string teamLines = positions.front()->team();
  EXPECT_NE(teamLines.find(" DUPES= 1 "), std::string::npos) << teamLines;
  EXPECT_NE(teamLines.find(" SCORE= 21 \n"), std::string::npos) << teamLines;

  // Their folders are theirs while they log.
  TempFolder early("team-export");
  ExportRun refused = qsoexport(early.path(), "--folders" + paths, teamAnswers());
  EXPECT_EQ(refused.exitCode, 1);
  EXPECT_NE(refused.screen.find("QSOKEEPER IS USING THE CONTEST IN FOLDER " + folders.front()->path() +
                                ". END IT WITH QRT, THEN START QSOEXPORT AGAIN.\a\n"),
            std::string::npos)
      << refused.screen;
  EXPECT_TRUE(std::filesystem::is_empty(early.path()));

  for (auto& p : positions) {
    p->program().send("QRT");
    p->program().send("1830");
    p->program().finish();
    EXPECT_EQ(p->program().exitStatus(), 0) << p->program().recentOutput();
  }

  TempFolder fromServer("team-export");
  ExportRun byTeam = qsoexport(fromServer.path(), "--team " + server->url(), joined({kTeamContest}, teamAnswers()),
                               "QSOKEEPER_TEAM_TOKEN=" + kToken);
  EXPECT_EQ(byTeam.exitCode, 0) << byTeam.screen;
  EXPECT_EQ(byTeam.screen.rfind(
                "QSOEXPORT: THE TEAM'S LOG AS CABRILLO AND ADIF\n"
                "THE CONTEST'S NAME AS THE POSITIONS SET IT UP ? TEAM OF ARRL DX: QSOS: 6  POSITIONS: K3AX RUN1 W1AB\n"
                "THE TEAM'S SET-UP IS POSITION W1AB'S.\n",
                0),
            0u)
      << byTeam.screen;
  EXPECT_EQ(byTeam.screen.find(kToken), std::string::npos);
  TempFolder fromFolders("team-export");
  ExportRun byFolders = qsoexport(fromFolders.path(), "--folders" + paths, teamAnswers());
  EXPECT_EQ(byFolders.exitCode, 0) << byFolders.screen;
  for (const std::string& name : {kTeamBase + ".LOG", kTeamBase + ".ADI"}) {
    EXPECT_EQ(fromServer.read(name), testdataFile("team/" + name)) << name << " by --team";
    EXPECT_EQ(fromFolders.read(name), testdataFile("team/" + name)) << name << " by --folders";
  }
  EXPECT_NE(fromServer.read(kExportAnswersFileName).find("TEAM CONTEST=ARRL DX\r\n"), std::string::npos);
  // Each position's own files hold only its own QSOs, and the export wrote none there.
  for (const auto& f : folders) EXPECT_FALSE(std::filesystem::exists(f->path() + "/" + kTeamBase + ".LOG"));
}

TEST_F(TeamExportTest, AServerThatCannotGiveTheLogEndsTheRunWithNothingWritten) {
  startServer({"--auth", kToken});
  const std::string free = "nats://127.0.0.1:" + std::to_string(testsupport::reservedPort());
  struct Case {
    std::string what, url, contest, environment, message;
  };
  const Case cases[] = {
      {"no server", free, kTeamContest, "", "THE TEAM'S LOG CANNOT BE READ: NO SERVER ANSWERS (" + free + ")."},
      {"a wrong token", server->url(), kTeamContest, "QSOKEEPER_TEAM_TOKEN=guess",
       "THE TEAM'S LOG CANNOT BE READ: THE SERVER REFUSES THIS POSITION'S CREDENTIALS (" + server->url() + ")."},
      {"no such contest", server->url(), "ARRL DY", "QSOKEEPER_TEAM_TOKEN=" + kToken,
       "THE TEAM'S LOG CANNOT BE READ: THE SERVER HAS NO STREAM OF THIS CONTEST (" + server->url() + ")."},
  };
  for (const Case& c : cases) {
    TempFolder out("team-export");
    ExportRun run = qsoexport(out.path(), "--team " + c.url, {c.contest}, c.environment);
    EXPECT_EQ(run.exitCode, 1) << c.what << "\n" << run.screen;
    EXPECT_TRUE(run.screen.ends_with(c.message + "\a\n")) << c.what << "\n" << run.screen;
    EXPECT_TRUE(std::filesystem::is_empty(out.path())) << c.what;
  }
}

// Another client's garbage on the team's subjects is left out and said;
// a position whose last digest what was read of it does not meet is named.
TEST_F(TeamExportTest, WhatIsNoEventIsLeftOutAndWhatTheStreamMayLackIsSaid) {
  startServer();
  TempFolder starterFolder("team-position");
  Position starter(QSOKEEPER_PATH, starterFolder.path(), "RUN1", server->url());  // makes the stream
  ASSERT_NE(starter.enter(team::testing::newContest(kTeamContest)), "") << starter.program().recentOutput();
  starter.program().finish();
  team::TeamNames names = team::teamNamesFor(kTeamContest);
  team::testing::StreamPublisher publisher(server->url());
  team::TeamEvent event;
  event.position = "MULT";
  event.qso = 1;
  event.revision = 1;
  event.fields = {"06/25/26", "1801", "JA1ABC", "20", "SSB", "59", "100", 14'200'000};
  ASSERT_TRUE(publisher.publish(names.eventsOf("MULT"), team::encodeEvent(event), team::eventId(event)));
  ASSERT_TRUE(publisher.publish(names.eventsOf("MULT"), "garbage \x1b[2J"));
  team::TeamEvent digest;  // MULT's log had a QSO 2 the stream lost
  digest.kind = team::EventKind::digest;
  digest.position = "MULT";
  digest.digest = team::LogDigest{};
  team::addToDigest(*digest.digest, 1, 1);
  team::addToDigest(*digest.digest, 2, 1);
  ASSERT_TRUE(publisher.publish(names.eventsOf("MULT"), team::encodeEvent(digest)));

  MemoryDisk out;
  ScriptedConsole console(joined({kTeamContest}, teamAnswers("TWO", {"0"})));
  Screen screen(console);
  team::TeamOptions options;
  options.url = server->url();
  EXPECT_EQ(runServerExport(screen, out, options), kExportDone) << console.transcript();
  EXPECT_NE(console.transcript().find("1 MESSAGE(S) OF THE STREAM WERE NO EVENTS: LEFT OUT.\n"
                                      "THE STREAM MAY LACK QSOS OF POSITION MULT: WHAT IT HOLDS OF THEM (1 QSO NUMBER) "
                                      "DOES NOT MEET THE POSITION'S LAST DIGEST (2). START MULT LINKED TO SEND THEM "
                                      "AGAIN, OR EXPORT WITH --folders.\n"
                                      "TEAM OF ARRL DX: QSOS: 1  POSITIONS: MULT\n"
                                      "THE TEAM'S SET-UP IS POSITION RUN1'S.\n"),
            std::string::npos)
      << console.transcript();
  EXPECT_EQ(console.transcript().find("\x1b"), std::string::npos);
  const std::string& log = out.files[kTeamBase + ".LOG"];
  EXPECT_NE(log.find("\r\nCLAIMED-SCORE: 1\r\n"), std::string::npos) << log;
  EXPECT_NE(log.find("\r\nQSO: 14200 PH 2026-06-25 1801 W1AW          59  CT     JA1ABC        59  100    0\r\n"),
            std::string::npos)
      << log;
}

// A team set up with a contest's rules (--contest): both sources score
// the merged log by the rules the positions share and lay each QSO's
// exchange by them, as the export of one log does.

// The packaged country file, whatever the test's environment names.
const std::string kNoCty = "-u QSOKEEPER_CTY";

std::string cabrilloOf(const std::string& folder) {
  for (const auto& entry : std::filesystem::directory_iterator(folder))
    if (entry.path().extension() == ".LOG") return testsupport::readWholeFile(entry.path().string());
  return "";
}

long long claimedScore(const std::string& cabrillo) {
  std::smatch found;
  static const std::regex claimed("\r\nCLAIMED-SCORE: ([0-9]+)\r\n");
  return std::regex_search(cabrillo, found, claimed) ? std::stoll(found[1]) : -1;
}

// A multi-op entry of one transmitter; the rules give the call and the
// contest, and Sweepstakes' sent exchange is the station's own.
const std::vector<std::string> kAnswers = {
    "MULTI-OP", "NON-ASSISTED", "ALL", "CW", "HIGH", "FIXED", "ONE", "", "", "", "", "", "", "", "", "#",
    "A",        "74",           "CT"};

// What each position typed: W1AB worked by both, on two bands, which
// Sweepstakes counts once a contest; one exchange run together as heard.
struct Typed {
  const char* position;
  std::vector<std::string> lines;
};
const Typed kTyped[] = {
    {"A", {"W1AB 1 B 74 CT 2101", "K2CD 2 A 71 NNJ 2102", "K3EF 3Q99 EPA 2103"}},
    {"B", {"N4GH 1 A 80 VA 2104", "QSY 40", "W1AB 2 A 71 CT 2105", "K5JK 3 U 88 STX 2106"}},
};
// The test's own count: five stations once each, two points, five sections.
constexpr long long kClaimed = (5 * 2) * 5;

TEST(TeamRulesExport, TheMergedLogIsScoredByTheRulesThePositionsShareFromTheServerAndTheFolders) {
  TempFolder store("team-store"), folderA("team-position"), folderB("team-position");
  NatsServer server(NatsServer::Options{store.path() + "/one", 0, "", 0, {}, {}});
  ASSERT_TRUE(server.start()) << server.log();
  const std::vector<std::string> more = {"QSOKEEPER_CONTEST=ARRL-SS-CW", "QSOKEEPER_RULES", "QSOKEEPER_CTY"};
  const std::vector<std::string> setUp = {"N", "N", "N", "W1XYZ", "11/05/26", "20", "CW", "", "2100"};
  Position a(QSOKEEPER_PATH, folderA.path(), "A", server.url(), more);
  Position b(QSOKEEPER_PATH, folderB.path(), "B", server.url(), more);
  Position* positions[] = {&a, &b};
  for (std::size_t i = 0; i < std::size(kTyped); ++i) {
    ASSERT_NE(positions[i]->enter(setUp), "") << positions[i]->program().recentOutput();
    for (const std::string& line : kTyped[i].lines) ASSERT_NE(positions[i]->enter({line}), "") << line;
  }
  // Both know the whole team before they end.
  const std::string teamLine = "TEAM: CLAIMED SCORE BY THE ARRL-SS-CW RULES: " + std::to_string(kClaimed) + " ";
  for (Position* p : positions) {
    EXPECT_TRUE(team::testing::waitUntil([&] { return p->team().find(teamLine) != std::string::npos; }, 20s))
        << p->team();
    p->program().send("QRT");
    p->program().send("2200");
    p->program().finish();
    ASSERT_EQ(p->program().exitStatus(), 0) << p->program().recentOutput();
  }

  // From the server, with a position's rules copied beside the export;
  // from the folders, with each folder's own.
  TempFolder fromServer("team-export"), fromFolders("team-export");
  std::filesystem::copy_file(folderA.file(kContestRulesFileName), fromServer.file(kContestRulesFileName));
  std::vector<std::string> serverAnswers = {"ARRL-SS-CW"};
  serverAnswers.insert(serverAnswers.end(), kAnswers.begin(), kAnswers.end());
  const ExportRun runs[] = {
      qsoexport(fromServer.path(), "--team " + server.url(), serverAnswers, kNoCty),
      qsoexport(fromFolders.path(), "--folders '" + folderA.path() + "' '" + folderB.path() + "'", kAnswers, kNoCty),
  };
  // Without them the export says so, and goes as for a team without rules.
  TempFolder bare("team-export");
  ExportRun unscored = qsoexport(bare.path(), "--team " + server.url(), serverAnswers, kNoCty);
  EXPECT_NE(unscored.screen.find("NOT SCORED BY THE ARRL-SS-CW RULES: COPY A POSITION'S QSORULES.TXT INTO THIS "
                                 "FOLDER FOR THEM.\n"),
            std::string::npos)
      << unscored.screen;
  for (const TempFolder* out : {&fromServer, &fromFolders}) {
    const ExportRun& run = runs[out == &fromServer ? 0 : 1];
    SCOPED_TRACE(out == &fromServer ? "--team" : "--folders");
    EXPECT_EQ(run.exitCode, 0) << run.screen;
    EXPECT_NE(run.screen.find("SCORED BY THE ARRL-SS-CW RULES KEPT IN QSORULES.TXT OF "), std::string::npos)
        << run.screen;
    std::string cabrillo = cabrilloOf(out->path());
    EXPECT_EQ(claimedScore(cabrillo), kClaimed) << run.screen;
    EXPECT_NE(cabrillo.find("\r\nCALLSIGN: W1XYZ\r\n"), std::string::npos) << cabrillo;
    EXPECT_NE(cabrillo.find("\r\nCONTEST: ARRL-SS-CW\r\n"), std::string::npos);
    // "3Q99 EPA" as heard, laid by the rules' fields; W1AB twice, as sponsors ask.
    EXPECT_NE(cabrillo.find(" K3EF          3 Q 99 EPA"), std::string::npos) << cabrillo;
    EXPECT_NE(cabrillo.find(" W1AB ", cabrillo.find(" W1AB ") + 1), std::string::npos) << cabrillo;
  }
}

TEST(TeamRulesExport, FoldersSetUpByOtherRulesAreRefusedNamingBoth) {
  // Two folders of one contest, their rules kept otherwise: nothing written.
  TempFolder first("team-position"), second("team-position"), out("team-export");
  const std::vector<std::string> setUp = {
      "N", "N", "N", "W1XYZ", "11/05/26", "20", "CW", "", "2100", "W1AB 1 B 74 CT 2101", "QRT", "2102"};
  for (const TempFolder* folder : {&first, &second}) {
    testsupport::ProgramRun run =
        testsupport::ChildProgram::run(QSOKEEPER_PATH, folder->path(), setUp,
                                       {"QSOKEEPER_TEAM", "QSOKEEPER_POSITION", "QSOKEEPER_CONTEST", "QSOKEEPER_RULES",
                                        "QSOKEEPER_CTY", "QSOKEEPER_PRINTER"},
                                       {"--contest", "ARRL-SS-CW"});
    ASSERT_EQ(run.exitCode, 0) << run.output;
  }
  std::string kept = testsupport::readWholeFile(second.file(kContestRulesFileName));
  kept.replace(kept.find("call W1XYZ"), 10, "call K1XYZ");
  std::ofstream(second.file(kContestRulesFileName)) << kept;
  ExportRun run = qsoexport(out.path(), "--folders '" + first.path() + "' '" + second.path() + "'", {"RUN1", "RUN2"});
  EXPECT_EQ(run.exitCode, 1) << run.screen;
  EXPECT_NE(run.screen.find("FOLDERS " + first.path() + " AND " + second.path() +
                            " ARE NOT SET UP BY THE SAME RULES (THE ARRL-SS-CW RULES FOR W1XYZ; THE ARRL-SS-CW RULES "
                            "FOR K1XYZ): A TEAM'S POSITIONS SHARE THEIR RULES."),
            std::string::npos)
      << run.screen;
  EXPECT_TRUE(std::filesystem::is_empty(out.path()));
}

}  // namespace
}  // namespace qso
