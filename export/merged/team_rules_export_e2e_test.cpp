// A team set up with a contest's rules (--contest) through the built
// programs: two positions of qsokeeper logging through a real nats-server
// of the test's own, then qsoexport --team and --folders, each scoring the
// merged log by the rules the positions share and laying each QSO's
// exchange by them, as the export of one log does.
#include <sys/wait.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <regex>

#include "contest/file_names.h"
#include "testsupport/nats_server.h"
#include "testsupport/team_position.h"
#include "testsupport/temp_folder.h"

namespace qso {
namespace {

using namespace std::chrono_literals;
using team::testing::NatsServer;
using team::testing::Position;
using testsupport::TempFolder;

struct ExportRun {
  std::string screen;
  int exitCode = -1;
};

ExportRun qsoexport(const std::string& folder, const std::string& arguments, const std::vector<std::string>& answers) {
  TempFolder script("qsoexport-script");
  std::string input;
  for (const std::string& answer : answers) input += answer + "\n";
  script.write("input", input);
  std::string command = "cd '" + folder +
                        "' && env -u QSOKEEPER_TEAM -u QSOKEEPER_POSITION -u QSOKEEPER_TEAM_TOKEN "
                        "-u QSOKEEPER_TEAM_CREDENTIALS -u QSOKEEPER_TEAM_CA -u QSOKEEPER_CTY '" QSOEXPORT_PATH "' " +
                        arguments + " < '" + script.file("input") + "' > '" + script.file("screen") + "' 2>&1";
  int status = std::system(command.c_str());
  return {script.read("screen"), WIFEXITED(status) ? WEXITSTATUS(status) : -1};
}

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
      qsoexport(fromServer.path(), "--team " + server.url(), serverAnswers),
      qsoexport(fromFolders.path(), "--folders '" + folderA.path() + "' '" + folderB.path() + "'", kAnswers),
  };
  // Without them the export says so, and goes as for a team without rules.
  TempFolder bare("team-export");
  ExportRun unscored = qsoexport(bare.path(), "--team " + server.url(), serverAnswers);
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
