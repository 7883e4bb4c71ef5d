// Team positions as they run at a station: the built qsokeeper, several at
// once, each in a folder of its own, with a real nats-server of the test's
// own on loopback (or three of them), stopped and started under them.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>

#include "contest/disk.h"
#include "contest/team_event.h"
#include "contest/team_names.h"
#include "contest/team_log_read.h"
#include "testsupport/nats_server.h"
#include "testsupport/team_position.h"
#include "logger/testing/fixed_clock.h"
#include "testsupport/reserved_port.h"
#include "testsupport/temp_folder.h"

namespace qso::team {
namespace {

using namespace std::chrono_literals;
using testing::NatsServer;
using testing::Position;
using testsupport::readWholeFile;
using testsupport::TempFolder;

const std::string kContest = "FIELD DAY";

int count(const std::string& text, const std::string& part) {
  int found = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++found;
  return found;
}

// The number after `label` in TEAM's lines, -1 when it is not there.
int figure(const std::string& lines, const std::string& label) {
  std::size_t at = lines.find(label);
  return at == std::string::npos ? -1 : std::atoi(lines.c_str() + at + label.size());
}

struct TeamTest : ::testing::Test {
  TempFolder stores{"team-store"};
  std::vector<std::unique_ptr<TempFolder>> folders;
  std::unique_ptr<NatsServer> server;

  void startServer(std::vector<std::string> arguments = {}, int port = 0) {
    server = std::make_unique<NatsServer>(
        NatsServer::Options{stores.path() + "/one", port, "", 0, {}, std::move(arguments)});
    ASSERT_TRUE(server->start()) << server->log();
  }
  std::string folder() {
    folders.push_back(std::make_unique<TempFolder>("team-position"));
    return folders.back()->path();
  }
  // A position in a folder of its own, started on a new contest up to its
  // first prompt; what it showed till then in `shown`.
  std::unique_ptr<Position> position(const std::string& name, const std::string& url, std::string* shown = nullptr,
                                     const std::vector<std::string>& setUp = testing::newContest(),
                                     const std::vector<std::string>& more = {}) {
    return open(folder(), name, url, setUp, shown, more);
  }
  std::unique_ptr<Position> open(const std::string& in, const std::string& name, const std::string& url,
                                 const std::vector<std::string>& lines, std::string* shown = nullptr,
                                 const std::vector<std::string>& more = {}) {
    auto p = std::make_unique<Position>(QSOKEEPER_PATH, in, name, url, more);
    std::string text = p->enter(lines);
    EXPECT_NE(text, "") << name << " did not reach its prompt:\n" << p->program().recentOutput();
    if (shown) *shown = text;
    return p;
  }
};

// What the stream holds of each position: its events' (QSO, revision) in
// stream order.
std::map<std::string, std::vector<std::pair<int, int>>> eventsOnStream(const std::string& url) {
  TeamOptions options;
  options.url = url;
  std::string error;
  std::map<std::string, std::vector<std::pair<int, int>>> events;
  for (const StreamMessage& m : serverStream(options)->messages(kContest, &error)) {
    std::optional<TeamEvent> event = parseEvent(m.data);
    if (event && isQsoEvent(event->kind)) events[event->position].push_back({event->qso, event->revision});
  }
  EXPECT_EQ(error, "");
  return events;
}

// Every QSO of the team as one line each, in the team's order.
std::string teamLog(const TeamLogRead& read) {
  std::string text;
  for (const TeamLogEntry& e : read.qsos)
    text += e.position + " " + std::to_string(e.qso) + " " + e.fields.call + " " + e.fields.sheet + "\n";
  return text;
}

std::string teamLogOnServer(const std::string& url) {
  TeamOptions options;
  options.url = url;
  TeamLogRead read = readTeamLog(options, kContest);
  EXPECT_EQ(read.error, "");
  return teamLog(read);
}

// Waits until TEAM at `p` shows `qsos` team QSOs and nothing waiting.
bool knowsAll(Position& p, int qsos) {
  return testing::waitUntil(
      [&] {
        std::string lines = p.team();
        return figure(lines, "TEAM: QSOS=") == qsos && lines.find(", 0 EVENTS WAITING") != std::string::npos;
      },
      20s);
}

TEST_F(TeamTest, ThreePositionsLoggingAtOnceSeeEachOthersQsosAsDupesWithinASecond) {
  startServer();
  std::string shownAtC;
  auto a = position("A", server->url());
  auto b = position("B", server->url());
  // C's own set-up gives 20 two points: it is told, and the team's score keeps A's.
  auto c = position("C", server->url(), &shownAtC, testing::newContest(kContest, "2"));
  EXPECT_NE(shownAtC.find("TEAM: POSITION C, LINKED TO " + server->url() + "."), std::string::npos) << shownAtC;
  EXPECT_NE(shownAtC.find("TEAM: THE TEAM'S SET-UP (FROM A) DIFFERS FROM THIS POSITION'S:\n"
                          " SHEET 20: 1 POINT PER QSO FOR THE TEAM, 2 HERE\n"
                          "TEAM: THE TEAM'S SCORE FOLLOWS THE TEAM'S SET-UP.\n"),
            std::string::npos)
      << shownAtC;

  std::vector<Position*> team = {a.get(), b.get(), c.get()};
  int n = 0;
  for (int round = 0; round < 2; ++round) {
    for (Position* p : team) {
      ++n;
      std::string call = "W" + std::to_string(n) + p->name() + "A";
      ASSERT_NE(p->enter({call + " 59 CT 18" + std::to_string(10 + n)}), "");
      for (Position* other : team) {
        if (other == p) continue;
        std::string shown;
        EXPECT_TRUE(testing::waitUntil([&] { return other->dupe(call, &shown); }, 1s))
            << call << " at " << other->name() << ":\n"
            << shown;
        EXPECT_NE(shown.find(" WORKED BY " + p->name() + " AS QSO # " + std::to_string(round + 1) + " AT 18" +
                             std::to_string(10 + n) + "\n"),
                  std::string::npos)
            << shown;
      }
    }
  }
  // On 40 the calls are still needed, on 20 nowhere.
  std::string shown;
  b->enter({"W1AA?"});
  EXPECT_NE((shown = c->enter({"W1AA?"})).find(" W1AA NEEDED ON:\n           40\n\n"), std::string::npos) << shown;
  EXPECT_FALSE(c->enter({"QSY 40"}).empty());
  EXPECT_FALSE(c->dupe("W1AA"));

  std::string lines = c->team();
  EXPECT_NE(lines.find("\nA         2     1814  LINKED       0 \n"), std::string::npos) << lines;
  EXPECT_NE(lines.find("\nB         2     1815  LINKED       0 \n"), std::string::npos) << lines;
  EXPECT_NE(lines.find("\nC         2     1816  LINKED       0 \n"), std::string::npos) << lines;
  EXPECT_NE(lines.find("TEAM: QSOS= 6  DUPES= 0  POINTS= 6  M'PLIERS= 1  SCORE= 6 \n"), std::string::npos) << lines;
  EXPECT_NE(lines.find("THIS POSITION: C, LINKED TO " + server->url() + ", 0 EVENTS WAITING\n"), std::string::npos)
      << lines;
}

TEST_F(TeamTest, AServerStoppedMidContestLosesNothingAndEveryPositionKnowsEverything) {
  startServer();
  auto a = position("A", server->url());
  auto b = position("B", server->url());
  auto c = position("C", server->url());
  std::vector<Position*> team = {a.get(), b.get(), c.get()};
  int n = 0;
  auto logEach = [&](int qsos) {
    for (int i = 0; i < qsos; ++i)
      for (Position* p : team) {
        ++n;
        ASSERT_NE(p->enter({"K" + std::to_string(n % 10) + p->name() + std::string(1, 'A' + n / 10) + " 59 CT 1900"}),
                  "");
      }
  };
  logEach(2);
  server->kill();
  // Logging goes on without the server, and each says so once.  The link
  // learns of the loss on its own thread, so a fast position may log all
  // three rounds before it does; the note then comes at a later prompt.
  logEach(3);
  for (Position* p : team) {
    std::string lines;
    EXPECT_TRUE(testing::waitUntil(
        [&] {
          lines = p->team();
          return lines.find("NOT LINKED") != std::string::npos &&
                 count(p->program().output(), "TEAM: LINK LOST.") > 0;
        },
        5s))
        << p->name() << "\n"
        << lines;
    EXPECT_EQ(count(p->program().output(), "TEAM: LINK LOST."), 1) << p->name();
  }
  ASSERT_TRUE(server->start()) << server->log();
  for (Position* p : team) EXPECT_TRUE(knowsAll(*p, 15)) << p->name() << "\n" << p->team();
  // The link thread says it is back once its last event is sent, so the note
  // may come at the prompt after the TEAM lines that showed nothing waiting.
  for (Position* p : team) {
    EXPECT_TRUE(testing::waitUntil(
        [&] {
          p->team();
          return count(p->program().output(), "TEAM: LINK BACK. ") > 0;
        },
        5s))
        << p->name() << "\n"
        << p->team();
    EXPECT_EQ(count(p->program().output(), "TEAM: LINK BACK. "), 1) << p->name();
  }

  // On the stream: every QSO of each position once, in its own order.
  std::map<std::string, std::vector<std::pair<int, int>>> events = eventsOnStream(server->url());
  for (Position* p : team)
    EXPECT_EQ(events[p->name()], (std::vector<std::pair<int, int>>{{1, 1}, {2, 1}, {3, 1}, {4, 1}, {5, 1}}))
        << p->name();
  // The files each position kept give the team's whole log too.
  std::string onServer = teamLogOnServer(server->url());
  EXPECT_EQ(count(onServer, "\n"), 15);
  for (Position* p : team) p->program().finish();
  for (const auto& f : folders) {
    RealDisk disk(f->path());
    TeamLogRead read = readTeamLog(disk);
    EXPECT_EQ(read.error, "");
    EXPECT_EQ(teamLog(read), onServer);
    ASSERT_TRUE(read.setup);
    EXPECT_EQ(read.setupPosition, "A");
  }
}

TEST_F(TeamTest, APositionKilledWhileSendingResumesWithNothingLostOrDoubled) {
  startServer();
  const std::string in = folder();
  auto a = open(in, "A", server->url(), testing::newContest());
  // Twenty QSOs typed in one go, killed halfway through.
  std::vector<std::string> qsos;
  for (int i = 1; i <= 20; ++i)
    qsos.push_back("W" + std::to_string(i % 10) + "Q" + std::string(1, 'A' + i) + " 59 CT 1900");
  a->enter(qsos, "LOGGER READY FOR QSO # 10 ");
  a->program().kill();
  a = open(in, "A", server->url(), testing::resumedContest());
  int logged = figure(a->enter({"STAT"}), "CONTACTS=");
  ASSERT_GE(logged, 9);
  // The server goes, more is logged, the position is killed, the server comes back.
  server->kill();
  for (int i = 1; i <= 5; ++i) ASSERT_NE(a->enter({"N" + std::to_string(i) + "XX 59 NY 1930"}), "");
  a->program().kill();
  ASSERT_TRUE(server->start()) << server->log();
  a = open(in, "A", server->url(), testing::resumedContest());
  EXPECT_TRUE(knowsAll(*a, logged + 5)) << a->team();

  std::vector<std::pair<int, int>> expected;
  for (int q = 1; q <= logged + 5; ++q) expected.push_back({q, 1});
  EXPECT_EQ(eventsOnStream(server->url())["A"], expected);
  // What the stream holds is what the log holds.
  std::string log = readWholeFile(in + "/CONTSTLG");
  TeamOptions options;
  options.url = server->url();
  TeamLogRead read = readTeamLog(options, kContest);
  ASSERT_EQ(read.qsos.size(), static_cast<std::size_t>(logged + 5));
  for (const TeamLogEntry& e : read.qsos)
    EXPECT_EQ(log.substr(static_cast<std::size_t>(e.qso - 1) * 47 + 12, 10).find(e.fields.call), 0u) << e.qso;
}

TEST_F(TeamTest, ALateJoinerReadsThreeThousandEventsAndRestartsFromTheLastItHolds) {
  startServer();
  // The team so far, put on the stream as its positions would have.
  TeamNames names = teamNamesFor(kContest);
  auto starter = position("R1", server->url());
  starter->program().finish();
  testing::StreamPublisher publisher(server->url());
  for (int n = 1; n <= 3000; ++n) {
    TeamEvent e;
    e.position = "R" + std::to_string(1 + n % 3);
    e.qso = n;
    e.revision = 1;
    e.fields = {"06/25/26",
                "1900",
                "K" + std::to_string(n % 10) + std::string(1, 'A' + n / 260) + std::string(1, 'A' + n / 10 % 26),
                n % 2 ? "20" : "40",
                "CW",
                "599",
                "CT",
                0};
    ASSERT_TRUE(publisher.publish(names.eventsOf(e.position), encodeEvent(e), eventId(e)));
  }
  std::string shown;
  const std::string in = folder();
  auto joiner = open(in, "J", server->url(), testing::newContest(), &shown);
  EXPECT_NE(shown.find("THE TEAM HAS 3000 QSOS."), std::string::npos) << shown;
  std::string dupe;
  EXPECT_TRUE(joiner->dupe("K1AB", &dupe)) << dupe;  // QSO 11 of R3, on 20
  EXPECT_NE(dupe.find(" WORKED BY R3 AS QSO # 11 AT 1900\n"), std::string::npos) << dupe;
  joiner->program().finish();

  // Restarted, it reads on from the last message it holds: each once in its file.
  ASSERT_TRUE(publisher.publish(names.eventsOf("R2"),
                                "QSOKEEPER-TEAM 1 QSO pos=R2 qso=3001 rev=1 date=06/25/26 time=1901 call=W9ZZ "
                                "sheet=20 mode=CW report=599 mult=CT freq=0",
                                "R2-3001-1"));
  joiner = open(in, "J", server->url(), testing::resumedContest(), &shown);
  EXPECT_NE(shown.find("THE TEAM HAS 3001 QSOS."), std::string::npos) << shown;
  joiner->program().finish();
  std::string received = readWholeFile(in + "/TEAMRCVD");
  // The stream's line, the set-up, the QSOs, and the digests each run of R1 and J put there.
  EXPECT_EQ(count(received, "\n") - count(received, " DIGEST "), 1 + 3001 + 1);
  EXPECT_EQ(count(received, " pos=R2 qso=3001 "), 1);
  EXPECT_EQ(count(received, " pos=R1 qso=3 "), 1);
}

TEST_F(TeamTest, MessagesThatAreNoEventsAreSkippedWithOneNote) {
  startServer();
  auto a = position("A", server->url());
  TeamNames names = teamNamesFor(kContest);
  testing::StreamPublisher publisher(server->url());
  const std::string other =
      "QSOKEEPER-TEAM 1 QSO pos=B qso=1 rev=1 date=06/25/26 time=1901 call=W1ZZ sheet=20 "
      "mode=CW report=599 mult=CT freq=0";
  for (const auto& [subject, data] : std::vector<std::pair<std::string, std::string>>{
           {names.eventsOf("B"), "garbage \x1b[2J"},
           {names.eventsOf("B"), "QSOKEEPER-TEAM 2 QSO pos=B qso=1 rev=1 with=more"},  // another version
           {names.eventsOf("C"), other},                                               // on another's subject
           {names.prefix + ".log.other", ""},
           {names.eventsOf("B"), other}})  // and an event after them
    ASSERT_TRUE(publisher.publish(subject, data));
  std::string shown;
  EXPECT_TRUE(testing::waitUntil([&] { return a->dupe("W1ZZ", &shown); }, 5s)) << shown;
  // Each skipped once, told at the next prompt (those read at once on one line).
  std::string all = a->program().output();
  int told = 0;
  const std::string note = " ON THE TEAM'S STREAM SKIPPED: NOT AN EVENT OF THIS VERSION.\n";
  for (std::size_t at = all.find(note); at != std::string::npos; at = all.find(note, at + 1))
    told += std::atoi(all.c_str() + all.rfind("TEAM: ", at) + 6);
  EXPECT_EQ(told, 4) << all;
  EXPECT_EQ(all.find("\x1b[2J", all.find("SET-UP")), std::string::npos);
  EXPECT_EQ(figure(a->team(), "TEAM: QSOS="), 1);
}

TEST_F(TeamTest, ANameInUseByALinkedPositionIsRefusedAtStart) {
  startServer();
  auto a = position("RUN1", server->url());
  const std::string second = folder();
  testsupport::ChildProgram clash(QSOKEEPER_PATH, second,
                                  {"QSOKEEPER_PRINTER", "QSOKEEPER_TEAM=" + server->url(), "QSOKEEPER_POSITION=run1"});
  for (const std::string& line : testing::newContest()) clash.send(line);
  clash.finish();
  EXPECT_EQ(clash.exitStatus(), 1);
  EXPECT_NE(clash.output().find("\nPOSITION RUN1 IS IN USE BY A LINKED POSITION OF THIS TEAM. START AGAIN WITH "
                                "ANOTHER --position NAME.\n"),
            std::string::npos)
      << clash.output();
  // Its set-up is kept: once the name is free, it resumes under it.
  a->program().finish();
  auto b = open(second, "RUN1", server->url(), testing::resumedContest());
  EXPECT_NE(b->team().find("THIS POSITION: RUN1, LINKED"), std::string::npos);
}

TEST_F(TeamTest, OfTwoPositionsUnderOneNameThatMeetWhenTheServerComesOneStaysOffline) {
  const int port = testsupport::reservedPort();
  const std::string url = "nats://127.0.0.1:" + std::to_string(port);
  auto waiting = position("RUN1", url);  // offline: it claims the name once linked
  startServer({}, port);
  const std::string second = folder();
  testsupport::ChildProgram other(QSOKEEPER_PATH, second,
                                  {"QSOKEEPER_PRINTER", "QSOKEEPER_TEAM=" + url, "QSOKEEPER_POSITION=RUN1"});
  for (const std::string& line : testing::newContest()) other.send(line);
  const std::string refusedAtStart = "POSITION RUN1 IS IN USE BY A LINKED POSITION OF THIS TEAM. START AGAIN";
  const std::string refusedLater =
      "TEAM: POSITION RUN1 IS IN USE BY A LINKED POSITION OF THIS TEAM; THIS ONE STAYS "
      "OFFLINE. START IT AGAIN WITH ANOTHER --position NAME.\n";
  // Whichever reached the server first keeps the name.
  bool laterRefused =
      testing::waitUntil([&] { return waiting->enter({"STAT"}).find(refusedLater) != std::string::npos; }, 3s);
  other.finish();
  bool otherRefused = other.output().find(refusedAtStart) != std::string::npos;
  EXPECT_NE(laterRefused, otherRefused) << waiting->program().output() << other.output();
  if (laterRefused) {
    EXPECT_NE(waiting->team().find("THIS POSITION: RUN1, NOT LINKED"), std::string::npos);
  }
}

TEST_F(TeamTest, WithoutAServerAPositionStartsOfflineAndLinksWhenOneComes) {
  const int port = testsupport::reservedPort();
  const std::string url = "nats://127.0.0.1:" + std::to_string(port);
  std::string shown;
  auto a = position("A", url, &shown);
  EXPECT_NE(shown.find("TEAM: POSITION A STARTS OFFLINE: NO SERVER ANSWERS (" + url +
                       ").\n"
                       "TEAM: ITS QSOS ARE KEPT AND SENT ONCE IT IS LINKED. THE TEAM'S QSOS AS LAST SEEN: 0.\n"),
            std::string::npos)
      << shown;
  a->enter({"W1AB 59 CT 1801"});
  a->enter({"K3AX 59 MD 1802"});
  std::string lines = a->team();
  EXPECT_NE(lines.find("\nA         2     1802  NOT LINKED   2 \n"), std::string::npos) << lines;
  EXPECT_NE(lines.find("THIS POSITION: A, NOT LINKED (" + url + "), 2 EVENTS WAITING\n"), std::string::npos) << lines;

  // Not yet on the stream, but in the position's files.
  RealDisk disk(folders.back()->path());
  EXPECT_EQ(teamLog(readTeamLog(disk)), "A 1 W1AB 20\nA 2 K3AX 20\n");

  startServer({}, port);
  EXPECT_TRUE(testing::waitUntil(
      [&] { return a->enter({"STAT"}).find("TEAM: LINKED TO " + url + ". 2 EVENTS SENT.\n") != std::string::npos; },
      10s))
      << a->program().recentOutput();
  EXPECT_EQ(eventsOnStream(url)["A"], (std::vector<std::pair<int, int>>{{1, 1}, {2, 1}}));
}

TEST_F(TeamTest, QrtOfflineSaysWhatIsNotSentAndTheNextStartSendsIt) {
  const int port = testsupport::reservedPort();
  const std::string url = "nats://127.0.0.1:" + std::to_string(port);
  const std::string in = folder();
  auto a = open(in, "A", url, testing::newContest());
  a->enter({"W1AB 59 CT 1801"});
  a->program().send("QRT");
  a->program().send("1830");
  a->program().finish();
  EXPECT_EQ(a->program().exitStatus(), 0);
  EXPECT_NE(a->program().output().find("TEAM: 1 EVENT NOT SENT YET: THEY GO WHEN THIS POSITION STARTS AGAIN.\n"),
            std::string::npos)
      << a->program().output();
  startServer({}, port);
  a = open(in, "A", url, testing::resumedContest());
  EXPECT_TRUE(knowsAll(*a, 1)) << a->team();
  EXPECT_EQ(eventsOnStream(url)["A"], (std::vector<std::pair<int, int>>{{1, 1}}));
}

TEST_F(TeamTest, XAndEditsReachTheOtherPositions) {
  startServer();
  auto a = position("A", server->url());
  auto b = position("B", server->url());
  a->enter({"W1AA 59 CT 1801"});
  a->enter({"K3AA 59 MD 1802"});
  a->enter({"X"});
  a->enter({"N2AA 59 NY 1803"});                                          // QSO 2 again
  a->enter({"EDIT 1", "Y", "", "", "W1AB", "", "", "", "CT", "N", "Y"});  // the call
  a->enter({"EDIT 2", "Y", "", "", "", "40", "", "", "NY", "N", "Y"});    // the sheet
  std::string shown;
  ASSERT_TRUE(testing::waitUntil([&] { return b->dupe("W1AB", &shown); }, 5s)) << shown;
  EXPECT_NE(shown.find(" WORKED BY A AS QSO # 1 AT 1801\n"), std::string::npos) << shown;
  EXPECT_TRUE(testing::waitUntil([&] { return !b->dupe("N2AA"); }, 5s));
  EXPECT_FALSE(b->dupe("W1AA"));
  EXPECT_FALSE(b->dupe("K3AA"));
  b->enter({"QSY 40"});
  EXPECT_TRUE(b->dupe("N2AA"));
  a->enter({"EDIT 1", "Y", "", "", "*", "", "", "", "CT", "N", "Y"});  // deleted
  b->enter({"QSY 20"});
  EXPECT_TRUE(testing::waitUntil([&] { return !b->dupe("W1AB"); }, 5s));
  EXPECT_EQ(eventsOnStream(server->url())["A"],
            (std::vector<std::pair<int, int>>{{1, 1}, {2, 1}, {2, 2}, {2, 3}, {1, 2}, {2, 4}, {1, 3}}));
}

TEST_F(TeamTest, APositionRestartedWhileTheServerIsGoneKnowsTheTeamAsLastSeen) {
  startServer();
  const std::string in = folder();
  auto a = open(in, "A", server->url(), testing::newContest());
  auto b = position("B", server->url());
  b->enter({"W1AB 59 CT 1801"});
  b->enter({"K3AX 59 MD 1802"});
  ASSERT_TRUE(testing::waitUntil([&] { return a->dupe("K3AX"); }, 5s));
  a->program().finish();
  server->kill();
  std::string shown;
  a = open(in, "A", server->url(), testing::resumedContest(), &shown);
  EXPECT_NE(shown.find("STARTS OFFLINE"), std::string::npos) << shown;
  EXPECT_NE(shown.find("THE TEAM'S QSOS AS LAST SEEN: 2."), std::string::npos) << shown;
  EXPECT_TRUE(a->dupe("W1AB", &shown));
  EXPECT_NE(shown.find(" WORKED BY B AS QSO # 1 AT 1801\n"), std::string::npos) << shown;
}

TEST_F(TeamTest, ATokenTheServerAsksForIsTakenFromTheEnvironmentAndNeverShown) {
  const std::string token = "s3cr3t-T0ken";
  startServer({"--auth", token});
  std::string shown;
  auto refused = position("A", server->url(), &shown);
  EXPECT_NE(shown.find("TEAM: POSITION A STARTS OFFLINE: THE SERVER REFUSES THIS POSITION'S CREDENTIALS"),
            std::string::npos)
      << shown;
  std::string lines = refused->team();
  EXPECT_NE(lines.find("NOT LINKED: THE SERVER REFUSES THIS POSITION'S CREDENTIALS\n"), std::string::npos) << lines;
  const std::string in = folder();
  auto b = open(in, "B", server->url(), testing::newContest(), &shown, {"QSOKEEPER_TEAM_TOKEN=" + token});
  EXPECT_NE(shown.find("TEAM: POSITION B, LINKED TO " + server->url()), std::string::npos) << shown;
  // One token for all: any client of the team may write as any position.
  EXPECT_NE(shown.find("TEAM: THE SERVER LETS ANY CLIENT WRITE THE TEAM'S LOG. GIVE EACH POSITION ITS OWN USER "
                       "(SEE THE README).\n"),
            std::string::npos)
      << shown;
  b->enter({"W1AB 59 CT 1801"});
  // In the URL too, and shown without it.
  auto c = position("C", "nats://" + token + "@127.0.0.1:" + std::to_string(server->port()), &shown);
  EXPECT_NE(shown.find("TEAM: POSITION C, LINKED TO " + server->url()), std::string::npos) << shown;
  EXPECT_TRUE(testing::waitUntil([&] { return c->dupe("W1AB"); }, 5s));
  std::string screens = b->team() + c->team() + b->program().output() + c->program().output();
  EXPECT_EQ(screens.find(token), std::string::npos);
  b->program().finish();
  for (const auto& f : folders)
    for (const char* file : {"CONTSTLG", "CONTSTLX", "DUPELOGA", "DUPELOGB", "TEAMOUTB", "TEAMRCVD"})
      EXPECT_EQ(readWholeFile(f->path() + "/" + file).find(token), std::string::npos) << file;
}

// The README's server for a team: each position its own user, publishing
// only on its own subjects.  What anyone else's client publishes as a
// position, or about one, never reaches the team's log.
TEST_F(TeamTest, OnAServerWithAUserPerPositionNoneCanWriteAnothersEvents) {
  server = std::make_unique<NatsServer>(NatsServer::Options{stores.path() + "/users", 0, "", 0, {}, {}});
  server->usersFor({"RUN1", "RUN2"});
  ASSERT_TRUE(server->start()) << server->log();
  std::string shown;
  auto run1 = position("RUN1", server->urlFor("RUN1"), &shown);
  EXPECT_NE(shown.find("TEAM: POSITION RUN1, LINKED TO " + server->url() + "."), std::string::npos) << shown;
  run1->enter({"W1AB 59 CT 1801"});
  // The user in the URL, its password in the token's variable, away from ps.
  const std::string userOnly = "nats://RUN2@127.0.0.1:" + std::to_string(server->port());
  auto run2 = position("RUN2", userOnly, &shown, testing::newContest(),
                       {"QSOKEEPER_TEAM_TOKEN=" + testing::positionPassword("RUN2")});
  EXPECT_NE(shown.find("TEAM: POSITION RUN2, LINKED TO " + server->url() + "."), std::string::npos) << shown;
  EXPECT_TRUE(testing::waitUntil([&] { return run2->dupe("W1AB"); }, 5s));
  run2->enter({"N0OK 59 CO 1802"});
  ASSERT_TRUE(testing::waitUntil([&] { return run1->dupe("N0OK"); }, 5s));

  TeamNames names = teamNamesFor(kContest);
  const std::string fields = " date=06/25/26 time=1803 call=K3AX sheet=20 mode=SSB report=59 mult=MD freq=0";
  testing::StreamPublisher forger(server->urlFor("RUN2"));
  EXPECT_FALSE(forger.publish(names.eventsOf("GHOST"), "QSOKEEPER-TEAM 1 QSO pos=GHOST qso=1 rev=1" + fields));
  EXPECT_FALSE(forger.publish(names.eventsOf("RUN1"), "QSOKEEPER-TEAM 1 EDIT pos=RUN1 qso=1 rev=2" + fields));
  EXPECT_FALSE(forger.publish(names.eventsOf("RUN1"), "QSOKEEPER-TEAM 1 DELETE pos=RUN1 qso=1 rev=3"));
  testing::StreamPublisher stranger(server->url());  // no user at all
  EXPECT_FALSE(stranger.publish(names.eventsOf("GHOST"), "QSOKEEPER-TEAM 1 QSO pos=GHOST qso=1 rev=1" + fields));

  run2->enter({"W9XY 59 IL 1804"});
  ASSERT_TRUE(testing::waitUntil([&] { return run1->dupe("W9XY"); }, 5s));
  EXPECT_FALSE(run1->dupe("K3AX", &shown)) << shown;
  EXPECT_TRUE(run2->dupe("W1AB"));
  const std::string log = teamLogOnServer(server->urlFor("RUN1"));
  EXPECT_EQ(log, "RUN1 1 W1AB 20\nRUN2 1 N0OK 20\nRUN2 2 W9XY 20\n") << log;
  TeamOptions reader;  // as qsoexport --team reads it, with RUN2's user
  reader.url = userOnly;
  reader.token = testing::positionPassword("RUN2");
  EXPECT_EQ(teamLog(readTeamLog(reader, kContest)), log);
  std::string all = run1->program().output() + run2->program().output();
  EXPECT_EQ(all.find("LETS ANY CLIENT WRITE"), std::string::npos) << all;
  EXPECT_EQ(all.find("SKIPPED"), std::string::npos) << all;
  EXPECT_EQ(all.find(testing::positionPassword("RUN2")), std::string::npos) << all;
}

// The README's whole configuration file, as a station installs it for its
// server's service: JetStream and its store from the file alone (no -js on
// the command line), and none but the positions' users let in.
TEST_F(TeamTest, TheReadmesConfigurationFileStartsTheTeamsServer) {
  const std::string store = stores.path() + "/readme";
  server = std::make_unique<NatsServer>(NatsServer::Options{store, 0, "", 0, {}, {}});
  server->jetStream(false);
  server->configure(testing::readmeTeamConfiguration(store));
  ASSERT_TRUE(server->start()) << server->log();
  std::string shown;
  auto run1 = position("RUN1", server->urlFor("RUN1"), &shown);
  EXPECT_NE(shown.find("TEAM: POSITION RUN1, LINKED TO " + server->url() + "."), std::string::npos) << shown;
  run1->enter({"W1AB 59 CT 1801"});
  // The event reaches the stream after the prompt, on the link's thread.
  std::string log;
  EXPECT_TRUE(testing::waitUntil(
      [&] { return (log = teamLogOnServer(server->urlFor("RUN1"))) == "RUN1 1 W1AB 20\n"; }, 5s))
      << log;
  EXPECT_TRUE(std::filesystem::is_directory(store + "/jetstream")) << server->log();
  testing::StreamPublisher stranger(server->url());  // no user at all
  EXPECT_FALSE(stranger.publish(teamNamesFor(kContest).eventsOf("RUN1"), "QSOKEEPER-TEAM 1 DELETE pos=RUN1 qso=1 rev=2"));
}

// A server started as a distribution's service starts it: no JetStream.
// Nothing is shared there, and the position says so until it is.
TEST_F(TeamTest, AServerWithoutJetStreamIsNeverShownAsLinked) {
  server = std::make_unique<NatsServer>(NatsServer::Options{stores.path() + "/plain", 0, "", 0, {}, {}});
  server->jetStream(false);
  ASSERT_TRUE(server->start()) << server->log();
  const std::string url = server->url();
  std::string shown;
  auto a = position("A", url, &shown);
  EXPECT_NE(shown.find("TEAM: POSITION A STARTS OFFLINE: THE SERVER HAS NO JETSTREAM (" + url + ").\n"),
            std::string::npos)
      << shown;
  EXPECT_NE(shown.find("TEAM: THE SERVER AT " + url + " HAS NO JETSTREAM: START IT WITH -js (SEE THE README)\n"),
            std::string::npos)
      << shown;
  a->enter({"W1AB 59 CT 1801"});
  auto b = position("B", url);
  EXPECT_FALSE(b->dupe("W1AB"));
  // Each hears the other's beat, and neither calls the other linked.
  EXPECT_TRUE(
      testing::waitUntil([&] { return b->team().find("\nA         0           NOT LINKED") != std::string::npos; }, 5s))
      << b->team();
  std::string lines = a->team();
  EXPECT_NE(lines.find("\nB         0           NOT LINKED"), std::string::npos) << lines;
  EXPECT_NE(lines.find("NOT LINKED: THE SERVER HAS NO JETSTREAM\n"), std::string::npos) << lines;
  EXPECT_NE(lines.find("THIS POSITION: A, NOT LINKED (" + url + "), 1 EVENT WAITING"), std::string::npos) << lines;
  EXPECT_EQ(a->program().output().find("LINKED TO"), std::string::npos) << a->program().output();
  TeamOptions reader;  // as the export reads the team's log
  reader.url = url;
  EXPECT_EQ(readTeamLog(reader, kContest).error, "THE SERVER HAS NO JETSTREAM: START IT WITH -js (SEE THE README)");

  server->kill();
  server->jetStream(true);
  ASSERT_TRUE(server->start()) << server->log();
  EXPECT_TRUE(testing::waitUntil(
      [&] { return a->enter({"STAT"}).find("TEAM: LINKED TO " + url + ". 1 EVENT SENT.\n") != std::string::npos; },
      20s))
      << a->program().recentOutput();
  EXPECT_EQ(teamLogOnServer(url), "A 1 W1AB 20\n");
}

// A server whose store is full refuses the next event: the position says
// the server's reason and is not linked while it lasts.
TEST_F(TeamTest, AServerThatCannotStoreTheNextEventSaysWhy) {
  server = std::make_unique<NatsServer>(NatsServer::Options{stores.path() + "/full", 0, "", 0, {}, {}});
  server->configure("jetstream { max_file_store: 4096 }\n");
  ASSERT_TRUE(server->start()) << server->log();
  auto a = position("A", server->url());
  const std::string told =
      "TEAM: THE SERVER AT " + server->url() + " DOES NOT KEEP THE TEAM'S EVENTS: INSUFFICIENT RESOURCES\n";
  auto refused = [&] { return a->program().output().find(told) != std::string::npos; };
  for (int n = 0; n < 40 && !refused(); ++n) {
    a->enter({"W" + std::to_string(n) + "AB 59 CT 1801"});
    testing::waitUntil([&] { return a->team().find(", 0 EVENTS WAITING") != std::string::npos || refused(); }, 5s);
  }
  ASSERT_TRUE(refused()) << a->program().recentOutput() << server->log();
  std::string lines = a->team();
  EXPECT_NE(lines.find("NOT LINKED: INSUFFICIENT RESOURCES\n"), std::string::npos) << lines;
  EXPECT_NE(lines.find("THIS POSITION: A, NOT LINKED (" + server->url() + ")"), std::string::npos) << lines;
}

// The reader's 30 s go by the clock's steady time: a stream it cannot
// read (a work queue takes none of its consumers) is asked again till
// then, and given up on as that time passes, however little real time went.
TEST_F(TeamTest, TheReaderGivesUpOnAStreamItCannotReadWhenTheClocksSteadyTimePassesItsDeadline) {
  startServer();
  const TeamNames names = teamNamesFor(kContest);
  testing::StreamPublisher publisher(server->url());
  ASSERT_TRUE(publisher.makeWorkQueue(names.stream, names.kept()));
  ASSERT_TRUE(publisher.publish(names.eventsOf("A"), "not an event"));
  FixedClock clock;
  clock.advanceSteady(0s);  // from here on it moves only when this test moves it
  struct MovingClock : Clock {
    FixedClock& held;
    int reads = 0;
    explicit MovingClock(FixedClock& c) : held(c) {}
    ClockReading now() override { return held.now(); }
    SteadyMoment steadyNow() override {  // 10 s more at every reading after the first
      if (reads++ > 0) held.advanceSteady(10s);
      return held.steadyNow();
    }
  } moving(clock);
  TeamOptions reader;
  reader.url = server->url();
  std::string error;
  const SteadyMoment began = clock.steadyNow();
  auto steadyNow = [&] { return moving.steadyNow(); };
  EXPECT_TRUE(serverStream(reader, steadyNow)->messages(kContest, &error).empty());
  EXPECT_EQ(error, "THE STREAM CANNOT BE READ");
  EXPECT_GE(clock.steadyNow() - began, 30s);
  EXPECT_LT(clock.steadyNow() - began, 45s);  // given up at the first reading past the deadline
  EXPECT_EQ(readTeamLog(reader, kContest, steadyNow).error, "THE STREAM CANNOT BE READ");
}

// The same for a stream that is read but never to its end: a reader whose
// user may ask the server (its answers come on _INBOX.<mux>.<token>) but
// not hear the messages pushed to its consumer's inbox (_INBOX.<token>).
TEST_F(TeamTest, TheReaderGivesUpOnAStreamThatNeverReachesItsEndWhenTheClocksSteadyTimePassesItsDeadline) {
  const std::string storeFolder = stores.path() + "/one";
  server = std::make_unique<NatsServer>(NatsServer::Options{storeFolder, 0, "", 0, {}, {}});
  server->configure(
      "authorization {\n  users = [\n"
      "    {user: WRITER, password: writer}\n"
      "    {user: READER, password: reader, permissions: {subscribe: {allow: [\"_INBOX.*.*\"]}}}\n"
      "  ]\n}\n");
  ASSERT_TRUE(server->start()) << server->log();
  const std::string hostPort = "127.0.0.1:" + std::to_string(server->port());
  const TeamNames names = teamNamesFor(kContest);
  {
    testing::StreamPublisher writer("nats://WRITER:writer@" + hostPort);
    ASSERT_TRUE(writer.makeStream(names.stream, names.kept()));
    ASSERT_TRUE(writer.publish(names.eventsOf("A"), "not an event"));
  }
  FixedClock clock;
  clock.advanceSteady(0s);
  int reads = 0;
  auto steadyNow = [&] {  // 10 s more at every reading after the first
    if (reads++ > 0) clock.advanceSteady(10s);
    return clock.steadyNow();
  };
  TeamOptions reader;
  reader.url = "nats://READER:reader@" + hostPort;
  std::string error;
  const SteadyMoment began = clock.steadyNow();
  serverStream(reader, steadyNow)->messages(kContest, &error);
  EXPECT_EQ(error, "THE STREAM WAS NOT READ TO ITS END IN TIME");
  EXPECT_GE(clock.steadyNow() - began, 30s);
  EXPECT_LT(clock.steadyNow() - began, 45s);
}

TEST_F(TeamTest, ATlsServerIsLinkedThroughTheCertificatesGiven) {
  // A station's own server, its certificate made for the test.
  const std::string cert = stores.file("cert.pem"), key = stores.file("key.pem");
  const std::string make =
      "openssl req -x509 -newkey rsa:2048 -nodes -days 1 -subj /CN=127.0.0.1 -addext "
      "subjectAltName=IP:127.0.0.1 -keyout " +
      key + " -out " + cert + " >/dev/null 2>&1";
  ASSERT_EQ(std::system(make.c_str()), 0) << "openssl (./dev's test packages) makes the certificate";
  startServer({"--tls", "--tlscert", cert, "--tlskey", key});
  const std::string url = "tls://127.0.0.1:" + std::to_string(server->port());
  std::string shown;
  auto untrusted = position("A", url, &shown);
  EXPECT_NE(shown.find("TEAM: POSITION A STARTS OFFLINE: THE SERVER'S TLS CANNOT BE TRUSTED (" + url + ")."),
            std::string::npos)
      << shown;
  auto trusted = position("B", url, &shown, testing::newContest(), {"QSOKEEPER_TEAM_CA=" + cert});
  EXPECT_NE(shown.find("TEAM: POSITION B, LINKED TO " + url + "."), std::string::npos) << shown;
}

// The sequence of the message of the stream whose data holds `part`; 0 when none does.
std::uint64_t sequenceOf(const std::string& url, const std::string& part) {
  TeamOptions options;
  options.url = url;
  std::string error;
  for (const StreamMessage& m : serverStream(options)->messages(kContest, &error))
    if (m.data.find(part) != std::string::npos) return m.sequence;
  return 0;
}

// The stream is not trusted to be whole: a message it lost, a view that
// missed one or holds one the stream never had, a stream made anew; the
// positions agree again within seconds, and the export names a position
// whose QSOs the stream lacks.
TEST_F(TeamTest, WhatTheStreamLostOrAPositionMissedIsSentOrReadAgainTillThePositionsAgree) {
  startServer();
  const std::string url = server->url(), inB = folder();
  auto a = position("A", url);
  auto b = open(inB, "B", url, testing::newContest());
  for (const char* qso : {"W1AA 59 CT 1801", "W2AA 59 CT 1802", "W3AA 59 CT 1803"}) ASSERT_NE(a->enter({qso}), "");
  ASSERT_NE(b->enter({"K1BB 59 MD 1804"}), "");
  ASSERT_TRUE(knowsAll(*b, 4)) << b->team();
  TeamNames names = teamNamesFor(kContest);
  testing::StreamPublisher api(url);
  auto holds = [&](const std::string& who, std::pair<int, int> event) {
    std::vector<std::pair<int, int>> events = eventsOnStream(url)[who];
    return std::find(events.begin(), events.end(), event) != events.end();
  };

  // The stream loses A's QSO 2, as a copy of it in a cluster lost messages: A sends it again.
  ASSERT_TRUE(api.remove(names.stream, sequenceOf(url, "pos=A qso=2 ")));
  ASSERT_FALSE(holds("A", {2, 1}));
  EXPECT_TRUE(testing::waitUntil([&] { return holds("A", {2, 1}); }, 10s));

  // B's view misses A's QSO 3 and holds a QSO of A's the stream never had: A's digest has B read A's anew.
  b->program().finish();
  std::string received = readWholeFile(inB + "/TEAMRCVD"), kept;
  std::uint64_t last = 0;
  for (std::size_t at = 0, end; (end = received.find('\n', at)) != std::string::npos; at = end + 1) {
    std::string line = received.substr(at, end + 1 - at);
    if (line.find(" pos=A qso=3 ") != std::string::npos) continue;
    kept += line;
    if (line.rfind("STREAM ", 0) != 0) last = std::stoull(line);
  }
  TeamEvent phantom;
  phantom.position = "A";
  phantom.qso = 9;
  phantom.revision = 1;
  phantom.fields = {"06/25/26", "1805", "ZZ9ZZ", "20", "SSB", "59", "CT", 0};
  { std::ofstream(inB + "/TEAMRCVD") << kept << last + 1 << " " << encodeEvent(phantom) << "\n"; }
  b = open(inB, "B", url, testing::resumedContest());
  EXPECT_TRUE(testing::waitUntil([&] { return b->dupe("W3AA") && !b->dupe("ZZ9ZZ"); }, 15s)) << b->team();
  EXPECT_TRUE(knowsAll(*b, 4)) << b->team();

  // A stream made anew: every position sends all of its log again.
  ASSERT_TRUE(api.removeStream(names.stream));
  TeamOptions server;
  server.url = url;
  EXPECT_TRUE(testing::waitUntil([&] { return readTeamLog(server, kContest).qsos.size() == 4; }, 15s));
  for (Position* p : {a.get(), b.get()}) EXPECT_TRUE(knowsAll(*p, 4)) << p->name() << "\n" << p->team();

  // Each puts its last digest on the stream as it ends: the export checks what it reads against them.
  a->program().finish();
  b->program().finish();
  TeamLogRead read = readTeamLog(server, kContest);
  EXPECT_EQ(read.qsos.size(), 4u);
  EXPECT_TRUE(read.unmet.empty());
  ASSERT_TRUE(api.remove(names.stream, sequenceOf(url, "pos=B qso=1 ")));
  read = readTeamLog(server, kContest);
  EXPECT_EQ(read.qsos.size(), 3u);
  ASSERT_EQ(read.unmet.size(), 1u);
  EXPECT_EQ(read.unmet[0].position, "B");
  EXPECT_EQ(read.unmet[0].said, 1);
  EXPECT_EQ(read.unmet[0].read, 0);
}

TEST_F(TeamTest, AStopSignalEndsALinkedPositionAtOnce) {
  startServer();
  auto a = position("A", server->url());
  a->enter({"W1AB 59 CT 1801"});
  a->program().stop(SIGTERM);
  EXPECT_NE(a->program().output().find("STOPPED. CONTEST SAVED.\n"), std::string::npos) << a->program().output();
  EXPECT_EQ(a->program().exitStatus(), 2);
}

TEST_F(TeamTest, AThreeServerClusterLosesNothingWhenTheStreamsLeaderIsKilled) {
  std::vector<int> clients, routes;
  for (int i = 0; i < 3; ++i) {
    clients.push_back(testsupport::reservedPort());
    routes.push_back(testsupport::reservedPort());
  }
  std::vector<std::unique_ptr<NatsServer>> cluster;
  std::string urls;
  for (int i = 0; i < 3; ++i) {
    std::vector<int> peers;
    for (int j = 0; j < 3; ++j)
      if (j != i) peers.push_back(routes[j]);
    cluster.push_back(std::make_unique<NatsServer>(NatsServer::Options{
        stores.path() + "/s" + std::to_string(i), clients[i], "s" + std::to_string(i), routes[i], peers, {}}));
    urls += (i ? "," : "") + cluster.back()->url();
  }
  for (auto& s : cluster) ASSERT_TRUE(s->start()) << s->log();
  for (auto& s : cluster) ASSERT_TRUE(testing::waitForJetStream(s->url())) << s->log();

  std::string shown;
  auto a = position("A", urls, &shown);
  EXPECT_NE(shown.find("TEAM: POSITION A, LINKED TO "), std::string::npos) << shown;
  auto b = position("B", urls);
  for (int i = 1; i <= 3; ++i) {
    a->enter({"W" + std::to_string(i) + "AA 59 CT 1801"});
    b->enter({"W" + std::to_string(i) + "BB 59 CT 1801"});
  }
  testing::StreamPlace place = testing::streamPlace(cluster[0]->url(), kContest);
  EXPECT_EQ(place.copies, 3);
  auto leader = std::find_if(cluster.begin(), cluster.end(), [&](auto& s) { return s->name() == place.leader; });
  ASSERT_NE(leader, cluster.end()) << place.leader;
  (*leader)->kill();
  for (int i = 4; i <= 6; ++i) {
    a->enter({"W" + std::to_string(i) + "AA 59 CT 1802"});
    b->enter({"W" + std::to_string(i) + "BB 59 CT 1802"});
  }

  for (Position* p : {a.get(), b.get()}) EXPECT_TRUE(knowsAll(*p, 12)) << p->team();
  std::string alive;
  for (auto& s : cluster)
    if (s->running()) alive = s->url();
  std::map<std::string, std::vector<std::pair<int, int>>> events = eventsOnStream(alive);
  std::vector<std::pair<int, int>> six = {{1, 1}, {2, 1}, {3, 1}, {4, 1}, {5, 1}, {6, 1}};
  EXPECT_EQ(events["A"], six);
  EXPECT_EQ(events["B"], six);
}

}  // namespace
}  // namespace qso::team
