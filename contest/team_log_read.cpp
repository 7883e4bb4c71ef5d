#include "contest/team_log_read.h"

#include <map>

#include "contest/file_names.h"
#include "contest/team_files.h"
#include "contest/team_log.h"
#include "contest/team_names.h"

namespace qso::team {

namespace {

TeamLogRead readOf(const TeamLog& log) {
  TeamLogRead read;
  for (const TeamQso* qso : log.liveQsos()) read.qsos.push_back({qso->position, qso->qso, qso->revision, qso->fields});
  read.setup = log.setup();
  read.setupPosition = log.setupPosition();
  return read;
}

}  // namespace

TeamLogRead readTeamLog(TeamEventStream& stream, const std::string& contestName) {
  std::string error;
  std::vector<StreamMessage> messages = stream.messages(contestName, &error);
  TeamNames names = teamNamesFor(contestName);
  TeamLog log;
  int skipped = 0;
  std::vector<TeamEvent> events;
  std::map<std::string, std::size_t> lastDigest;  // by position: its last digest among `events`
  for (const StreamMessage& m : messages) {
    std::optional<TeamEvent> event = names.eventOn(m.subject, m.data);
    if (!event) {
      ++skipped;
      continue;
    }
    log.apply(*event, true);
    if (event->kind == EventKind::digest) lastDigest[event->position] = events.size();
    events.push_back(std::move(*event));
  }
  TeamLogRead read = readOf(log);
  read.skipped = skipped;
  read.error = error;
  // A digest tells the position's log when all of it was on the stream:
  // what came of it before the digest meets it, or what came in all
  // (sent again after it) does.
  for (const auto& [position, at] : lastDigest) {
    const LogDigest& said = *events[at].digest;
    TeamLog before;
    for (std::size_t i = 0; i < at; ++i)
      if (events[i].position == position) before.apply(events[i], true);
    LogDigest upTo = before.digestOf(position), all = log.digestOf(position);
    if (upTo != said && all != said) read.unmet.push_back({position, said.count, all.count});
  }
  return read;
}

TeamLogRead readTeamLog(const TeamOptions& server, const std::string& contestName, SteadyTime steadyNow) {
  return readTeamLog(*serverStream(server, std::move(steadyNow)), contestName);
}

TeamLogRead readTeamLog(Disk& disk) {
  TeamLogRead read;
  std::string received, outbox;
  DiskStatus status = disk.readFile(kTeamReceivedFileName, &received);
  if (!status.ok() && status != DiskFault::notFound) read.error = status.message();
  status = disk.readFile(kTeamOutboxFileName, &outbox);
  if (!status.ok() && status != DiskFault::notFound && read.error.empty()) read.error = status.message();
  TeamLog log;
  int skipped = 0;
  for (const ReceivedLine& line : parseReceived(received)) {
    if (line.event) log.apply(*line.event, true);
    else if (line.streamCreated == 0) ++skipped;
  }
  for (const TeamEvent& event : parseOutbox(outbox)) log.apply(event, false);
  TeamLogRead whole = readOf(log);
  whole.skipped = skipped;
  whole.error = read.error;
  return whole;
}

}  // namespace qso::team
