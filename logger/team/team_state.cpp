#include "team/team_state.h"

#include "team/team_files.h"

namespace qso::team {

void TeamState::receive(std::uint64_t sequence, std::string_view subject, std::string_view data) {
  if (sequence <= lastSequence) return;  // read before, by an earlier subscription
  lastSequence = sequence;
  std::optional<TeamEvent> event = names.eventOn(subject, data);
  if (!event) {
    ++skipped;
    toRecord.push_back(receivedLine(sequence, ""));
    return;
  }
  toRecord.push_back(receivedLine(sequence, data));
  if (event->kind == EventKind::setup) setupOnStream = true;
  bool setupKnown = log.setup().has_value();
  if (isQsoEvent(event->kind) && event->position == position) {
    onStream.insert({event->qso, event->revision});
    // The stream holds this position's QSO otherwise than the outbox: the
    // prompt's side puts the own log's version after it.
    if (log.apply(*event, true)) toReconcile.insert(event->qso);
    passSent();
  } else {
    log.apply(*event, true);
  }
  if (!setupKnown && log.setup()) setupToTell = true;
  if (applied) applied(*event);
}

void TeamState::newStream(std::int64_t created) {
  streamCreated = created;
  lastSequence = 0;
  onStream.clear();
  sent = 0;
  caughtUp = false;
  setupOnStream = false;
  toRecord.push_back(streamLine(created));
}

void TeamState::passSent() {
  while (sent < outbox.size() && onStream.count({outbox[sent].qso, outbox[sent].revision})) ++sent;
}

void TeamState::made(const TeamEvent& event) {
  outbox.push_back(event);
  log.apply(event, false);
}

void TeamState::heard(const TeamEvent& beat, std::chrono::steady_clock::time_point now) {
  if (beat.position == position) return;
  Peer& peer = peers[beat.position];
  peer.heard = now;
  peer.waiting = beat.waiting;
  peer.linked = beat.linked;
}

bool TeamState::peerLinked(const std::string& name, std::chrono::steady_clock::time_point now) const {
  auto found = peers.find(name);
  return found != peers.end() && found->second.linked && now - found->second.heard < kBeatLost;
}

}  // namespace qso::team
