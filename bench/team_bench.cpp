// A team on a real nats-server on loopback: positions (the built
// qsokeeper, each driven through a pipe by a thread of its own) logging as
// fast as they can, a solo position logging beside them, and another
// position listening in this process through the team's own link.
//   team_bench [--positions N] [--qsos N] [--program PATH] [--folder DIR]
// Figures: the time from a QSO's prompt at one position to its dupe being
// known at another (median, p99), and of it the time to the server (a
// plain subscriber hears each message as the server takes it in) and from
// there; a new position's join, replaying the
// whole stream; a team position's QSO-to-prompt time against the solo
// position's, measured in the same run.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <nats/nats.h>

#include "figures.h"
#include "contest/team_event.h"
#include "team/team_link.h"
#include "contest/team_names.h"
#include "contest/team_log_read.h"
#include "testsupport/nats_server.h"
#include "testsupport/program_environment.h"
#include "testsupport/team_position.h"
#include "testsupport/child_program.h"
#include "testsupport/temp_folder.h"

namespace qso::team::bench {
namespace {

using qso::bench::Clock;
using qso::bench::percentile;
using testsupport::ChildProgram;
using testsupport::TempFolder;

const std::string kPrompt = testing::kPrompt;
const std::string kContest = "FIELD DAY";

double millis(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

void expect(bool ok, const std::string& what) {
  if (!ok) throw std::runtime_error(what);
}

// Position p's name, and the call of its i-th QSO: every call of the run
// is another.
std::string positionName(int p) { return "P" + std::to_string(p); }
std::string callOf(int p, int i) {
  std::string call(1, "KWNA"[p / 10 % 4]);
  call += std::to_string(p % 10);
  call += static_cast<char>('A' + i / 676 % 26);
  call += static_cast<char>('A' + i / 26 % 26);
  call += static_cast<char>('A' + i % 26);
  return call;
}

// A program logging `qsos` QSOs as fast as it is given them: each line's
// time to the next prompt, and the moment each prompt was seen.
struct Logger {
  std::unique_ptr<ChildProgram> program;
  std::vector<double> toPrompt;
  std::vector<Clock::time_point> prompted;
  std::string failure;

  void log(int p, int qsos) {
    try {
      for (int i = 0; i < qsos; ++i) {
        Clock::time_point sent = Clock::now();
        program->send(callOf(p, i) + " 59 CT 1900");
        if (!program->waitFor(kPrompt, 60)) throw std::runtime_error("no prompt after QSO " + std::to_string(i + 1));
        Clock::time_point seen = Clock::now();
        toPrompt.push_back(millis(seen - sent));
        prompted.push_back(seen);
      }
    } catch (const std::exception& fault) {
      failure = fault.what();
    }
  }
};

std::unique_ptr<ChildProgram> started(const std::string& program, const std::string& folder,
                                      std::vector<std::string> environment) {
  auto child = std::make_unique<ChildProgram>(program, folder, environment);
  for (const std::string& line : testing::newContest(kContest)) child->send(line);
  expect(child->waitFor(kPrompt, 30), "no first prompt in " + folder + ":\n" + child->recentOutput());
  return child;
}

std::vector<std::string> teamEnvironment(const std::string& name, const std::string& url) {
  return programEnvironment({"QSOKEEPER_TEAM_TOKEN", "QSOKEEPER_TEAM_CREDENTIALS", "QSOKEEPER_TEAM_CA",
                             "QSOKEEPER_TEAM=" + url, "QSOKEEPER_POSITION=" + name});
}

// What the server passes on of the team's kept subjects, as it takes each
// message in: when each position's QSO reached the server, to tell the
// time a position takes to put it there from the time the listener takes
// to know it.
class ServerSide {
 public:
  ServerSide(const std::string& url, const TeamNames& names, int positions, int qsos)
      : at_(static_cast<std::size_t>(positions), std::vector<Clock::time_point>(static_cast<std::size_t>(qsos))) {
    expect(natsConnection_ConnectTo(&nc_, url.c_str()) == NATS_OK, "the observer did not connect");
    expect(natsConnection_Subscribe(&sub_, nc_, names.kept().c_str(), onMessage, this) == NATS_OK,
           "the observer did not subscribe");
    natsSubscription_SetPendingLimits(sub_, -1, -1);
    natsConnection_Flush(nc_);
  }
  ~ServerSide() {
    natsSubscription_Unsubscribe(sub_);
    natsSubscription_Destroy(sub_);
    natsConnection_Destroy(nc_);
  }
  // When QSO i of position p reached the server; the epoch when it did not.
  Clock::time_point at(int p, int i) const { return at_[static_cast<std::size_t>(p)][static_cast<std::size_t>(i)]; }

 private:
  static void onMessage(natsConnection*, natsSubscription*, natsMsg* message, void* closure) {
    Clock::time_point now = Clock::now();
    auto* self = static_cast<ServerSide*>(closure);
    std::optional<TeamEvent> event = parseEvent(
        std::string_view(natsMsg_GetData(message), static_cast<std::size_t>(natsMsg_GetDataLength(message))));
    if (event && event->kind == EventKind::qso && event->position.size() > 1 && event->position[0] == 'P') {
      std::size_t p = static_cast<std::size_t>(std::atoi(event->position.c_str() + 1));
      std::size_t i = static_cast<std::size_t>(event->qso - 1);
      if (p < self->at_.size() && i < self->at_[p].size() && self->at_[p][i] == Clock::time_point{})
        self->at_[p][i] = now;
    }
    natsMsg_Destroy(message);
  }

  std::vector<std::vector<Clock::time_point>> at_;
  natsConnection* nc_ = nullptr;
  natsSubscription* sub_ = nullptr;
};

// Whether every goal is met.
bool run(const std::string& program, const std::string& base, int positions, int qsos) {
  TempFolder store("store", base);
  testing::NatsServer::Options options;
  options.storeFolder = store.path() + "/server";
  testing::NatsServer server(options);
  expect(server.start(), "the server did not start:\n" + server.log());
  const std::string url = server.url();

  std::vector<std::unique_ptr<TempFolder>> folders;
  auto folder = [&](const char* name) {
    folders.push_back(std::make_unique<TempFolder>(name, base));
    return folders.back()->path();
  };
  std::vector<Logger> team(static_cast<std::size_t>(positions));
  for (int p = 0; p < positions; ++p)
    team[p].program = started(program, folder("position"), teamEnvironment(positionName(p), url));
  Logger solo;
  solo.program = started(program, folder("solo"), programEnvironment());

  // Another position, listening: when each QSO became known there.
  std::vector<std::vector<Clock::time_point>> known(static_cast<std::size_t>(positions),
                                                    std::vector<Clock::time_point>(static_cast<std::size_t>(qsos)));
  std::atomic<int> knownCount{0};
  ServerSide serverSide(url, teamNamesFor(kContest), positions, qsos);
  TeamState listener;
  listener.begin("WATCH", teamNamesFor(kContest), {}, 1);
  // Each position's QSOs come in order: its highest number in the
  // listener's log, looked at every millisecond, tells when each became known.
  std::atomic<bool> watching{true};
  std::thread watcher([&] {
    std::vector<int> seen(static_cast<std::size_t>(positions), 0);
    while (watching) {
      std::vector<int> highest(seen.size());
      for (int p = 0; p < positions; ++p) highest[p] = std::min(qsos, listener.highestQsoOf(positionName(p)));
      Clock::time_point now = Clock::now();
      for (int p = 0; p < positions; ++p)
        for (; seen[p] < highest[p]; ++seen[p], ++knownCount) known[p][static_cast<std::size_t>(seen[p])] = now;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  });
  TeamOptions listening;
  listening.url = url;
  listening.position = "WATCH";
  std::unique_ptr<TeamLink> link = natsTeamLink(listener, listening);
  expect(link->start(std::chrono::seconds(5)).outcome == TeamLink::Outcome::linked, "the listener did not link");

  std::printf("team: %d positions and a solo one, %d QSOs each, server %s\n", positions, qsos, url.c_str());
  Clock::time_point begun = Clock::now();
  std::vector<std::thread> threads;
  for (int p = 0; p < positions; ++p) threads.emplace_back([&team, p, qsos] { team[p].log(p, qsos); });
  threads.emplace_back([&solo, positions, qsos] { solo.log(positions, qsos); });
  for (std::thread& t : threads) t.join();
  double loggingSeconds = millis(Clock::now() - begun) / 1000;
  for (const Logger& l : team) expect(l.failure.empty(), "a position failed: " + l.failure);
  expect(solo.failure.empty(), "the solo position failed: " + solo.failure);
  const int all = positions * qsos;
  Clock::time_point deadline = Clock::now() + std::chrono::seconds(60);
  while (knownCount < all && Clock::now() < deadline) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  watching = false;
  watcher.join();
  link->stop(std::chrono::milliseconds(0));
  expect(knownCount >= all, "the listener knew " + std::to_string(knownCount) + " of " + std::to_string(all));

  std::vector<double> latency, teamToPrompt, toServer, serverToKnown;
  for (int p = 0; p < positions; ++p) {
    for (int i = 0; i < qsos; ++i) {
      latency.push_back(std::max(0.0, millis(known[p][i] - team[p].prompted[i])));
      Clock::time_point atServer = serverSide.at(p, i);
      if (atServer == Clock::time_point{}) continue;
      toServer.push_back(std::max(0.0, millis(atServer - team[p].prompted[i])));
      serverToKnown.push_back(std::max(0.0, millis(known[p][i] - atServer)));
    }
    teamToPrompt.insert(teamToPrompt.end(), team[p].toPrompt.begin(), team[p].toPrompt.end());
  }
  for (Logger& l : team) l.program->finish();
  solo.program->finish();
  std::printf("  logging: %.1f s for %d team QSOs and %d solo ones\n", loggingSeconds, all, qsos);
  std::printf("  QSO's prompt to dupe known at another: median %.3f ms, p99 %.3f ms, max %.3f ms\n",
              percentile(latency, 0.5), percentile(latency, 0.99), percentile(latency, 1.0));
  std::printf("    of it, prompt to the server: median %.3f ms, p99 %.3f ms; the server to known: median %.3f ms, "
              "p99 %.3f ms (%zu QSOs seen at the server)\n",
              percentile(toServer, 0.5), percentile(toServer, 0.99), percentile(serverToKnown, 0.5),
              percentile(serverToKnown, 0.99), toServer.size());
  std::printf("  QSO line to next prompt, team: median %.3f ms, p99 %.3f ms; solo: median %.3f ms, p99 %.3f ms\n",
              percentile(teamToPrompt, 0.5), percentile(teamToPrompt, 0.99), percentile(solo.toPrompt, 0.5),
              percentile(solo.toPrompt, 0.99));

  // A new position joins the team of `all` QSOs: from its start to its
  // first prompt it reads the whole stream (a new contest without a team
  // is the baseline), and TEAM then shows all of it.
  std::vector<double> joins, solos, replays;
  for (int run = 0; run < 3; ++run) {
    Clock::time_point start = Clock::now();
    auto joiner = started(program, folder("joiner"), teamEnvironment("JOIN" + std::to_string(run), url));
    joins.push_back(millis(Clock::now() - start));
    joiner->send("TEAM");
    expect(joiner->waitFor("TEAM: QSOS= " + std::to_string(all) + " ", 10),
           "the joiner does not show the team's QSOs:\n" + joiner->recentOutput());
    joiner->finish();
    start = Clock::now();
    started(program, folder("alone"), programEnvironment())->finish();
    solos.push_back(millis(Clock::now() - start));
    start = Clock::now();
    TeamLogRead read = readTeamLog(listening, kContest);
    replays.push_back(millis(Clock::now() - start));
    expect(read.qsos.size() == static_cast<std::size_t>(all), "the reader read " + std::to_string(read.qsos.size()));
  }
  std::printf("  join, start to first prompt: %.1f ms (without a team %.1f ms); the stream read alone %.1f ms\n",
              percentile(joins, 0.5), percentile(solos, 0.5), percentile(replays, 0.5));

  double p99 = percentile(latency, 0.99);
  double join = percentile(joins, 0.5);
  double teamMedian = percentile(teamToPrompt, 0.5), soloMedian = percentile(solo.toPrompt, 0.5);
  double ratio = teamMedian / soloMedian;
  auto met = [](bool ok) { return ok ? "ok" : "SHORT"; };
  std::printf("\n");
  std::printf("TARGET QSO's prompt to dupe known at another, p99: %.3f ms (median %.3f ms, goal < 50 ms) %s\n", p99,
              percentile(latency, 0.5), met(p99 < 50));
  std::printf("TARGET join, a %d-event stream replayed, start to prompt: %.1f ms (%.1fx of %.1f ms without a team, "
              "goal < 1000 ms) %s\n",
              all, join, join / percentile(solos, 0.5), percentile(solos, 0.5), met(join < 1000));
  std::printf("TARGET team QSO line to next prompt, median: %.3f ms (%.2fx of %.3f ms solo, same run, goal <= 1.2x) %s\n",
              teamMedian, ratio, soloMedian, met(ratio <= 1.2));
  return p99 < 50 && join < 1000 && ratio <= 1.2;
}

}  // namespace
}  // namespace qso::team::bench

int main(int argc, char** argv) {
  std::string program = QSOKEEPER_PATH;
  std::string parent = std::filesystem::temp_directory_path().string();
  int positions = 10, qsos = 3000;
  for (int i = 1; i + 1 < argc; i += 2) {
    std::string option = argv[i];
    if (option == "--positions") positions = std::atoi(argv[i + 1]);
    else if (option == "--qsos") qsos = std::atoi(argv[i + 1]);
    else if (option == "--program") program = argv[i + 1];
    else if (option == "--folder") parent = argv[i + 1];
    else {
      std::fprintf(stderr, "usage: %s [--positions N] [--qsos N] [--program PATH] [--folder DIR]\n", argv[0]);
      return 2;
    }
  }
  if (positions < 1 || positions > 40 || qsos < 1 || qsos > 17576) {
    std::fprintf(stderr, "team_bench: 1 to 40 positions of 1 to 17576 QSOs\n");
    return 2;
  }
  try {
    std::filesystem::create_directories(parent);
    testsupport::TempFolder base("team-bench", parent);
    if (!qso::team::bench::run(program, base.path(), positions, qsos)) return 1;
  } catch (const std::exception& fault) {
    std::fprintf(stderr, "team benchmark failed: %s\n", fault.what());
    return 1;
  }
  return 0;
}
