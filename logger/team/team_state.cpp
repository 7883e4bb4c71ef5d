#include "team/team_state.h"

#include <algorithm>

#include "contest/team_files.h"

namespace qso::team {

void TeamState::receive(std::uint64_t sequence, std::string_view subject, std::string_view data) {
  if (sequence <= lastSequence) return;  // read before, by an earlier subscription
  lastSequence = sequence;
  std::optional<TeamEvent> event = names.eventOn(subject, data);
  if (!event) {
    if (subject == names.eventsOf(position)) ++ownMessages;
    ++skipped;
    toRecord.push_back(receivedLine(sequence, ""));
    return;
  }
  toRecord.push_back(receivedLine(sequence, data));
  if (subject == names.eventsOf(position)) ++ownMessages;
  if (event->kind == EventKind::setup) setupOnStream = true;
  if (isQsoEvent(event->kind) && event->position == rereading) rereadMeanwhile.push_back(*event);
  // A digest follows all of its position's events on the stream: a view
  // of it that does not meet the digest missed some, or holds others.
  if (event->kind == EventKind::digest && event->position != position && log.digestOf(event->position) != event->digest)
    toReread.insert(event->position);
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
}

void TeamState::newStream(std::int64_t created) {
  streamCreated = created;
  lastSequence = 0;
  onStream.clear();
  sent = 0;
  caughtUp = false;
  setupOnStream = false;
  ownMessages = 0;
  toResend.clear();  // all of the outbox goes again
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
  bool steady = beat.digest && peer.digest == beat.digest && peer.waiting == 0 && beat.waiting == 0;
  if (steady && caughtUp && log.digestOf(beat.position) != *beat.digest) toReread.insert(beat.position);
  peer.digest = beat.digest;
  peer.heard = now;
  peer.waiting = beat.waiting;
  peer.linked = beat.linked;
}

bool TeamState::beginReread(const std::string& who) {
  if (who == position && waiting() > 0) return false;
  rereading = who;
  rereadMeanwhile.clear();
  rereadOutbox = outbox.size();
  return true;
}

void TeamState::reread(const std::string& who, const std::vector<std::string>& messages) {
  std::vector<TeamEvent> events = std::move(rereadMeanwhile);
  rereading.clear();
  rereadMeanwhile.clear();
  // Of its own: an event made meanwhile may be on its way.
  if (who == position && (outbox.size() != rereadOutbox || waiting() > 0)) return;
  std::map<int, int> held;  // on the stream: each QSO number's highest revision
  for (const std::string& data : messages) {
    std::optional<TeamEvent> event = names.eventOn(names.eventsOf(who), data);
    if (!event || !isQsoEvent(event->kind)) continue;
    events.push_back(std::move(*event));
  }
  for (const TeamEvent& event : events) {
    int& revision = held[event.qso];
    revision = std::max(revision, event.revision);
  }
  if (who != position) {
    log.replacePosition(who, events);
    return;
  }
  ownMessages = messages.size();
  for (const TeamEvent& event : events)
    if (log.apply(event, true)) toReconcile.insert(event.qso);
  std::set<std::pair<int, int>> queued;
  for (const TeamEvent& e : toResend) queued.insert({e.qso, e.revision});
  for (const TeamQso* qso : log.qsosOf(position)) {
    auto found = held.find(qso->qso);
    if ((found != held.end() && found->second >= qso->revision) || queued.count({qso->qso, qso->revision})) continue;
    TeamEvent again;
    again.kind = qso->kind;
    again.position = position;
    again.qso = qso->qso;
    again.revision = qso->revision;
    if (qso->live()) again.fields = qso->fields;
    toResend.push_back(std::move(again));
  }
}

bool TeamState::peerLinked(const std::string& name, std::chrono::steady_clock::time_point now) const {
  auto found = peers.find(name);
  return found != peers.end() && found->second.linked && now - found->second.heard < kBeatLost;
}

void TeamState::begin(std::string name, TeamNames teamNames, TeamSetup setup, std::uint64_t runNonce) {
  sys::MutexLock lock(mutex);
  position = std::move(name);
  names = std::move(teamNames);
  ownSetup = std::move(setup);
  nonce = runNonce;
}

// Every event tells the team's log; only the part after the last STREAM
// line is of the stream in use, read on from its last sequence.
void TeamState::loadReceived(const ReceivedLine& line) {
  sys::MutexLock lock(mutex);
  if (line.streamCreated != 0) {
    streamCreated = line.streamCreated;
    lastSequence = 0;
    setupOnStream = false;
    onStream.clear();
    return;
  }
  if (line.event) log.apply(*line.event, true);
  if (streamCreated == 0) return;  // before any STREAM line: of no stream in use
  lastSequence = std::max(lastSequence, line.sequence);
  if (!line.event) return;
  if (line.event->kind == EventKind::setup) setupOnStream = true;
  if (isQsoEvent(line.event->kind) && line.event->position == position)
    onStream.insert({line.event->qso, line.event->revision});
}

void TeamState::loadOutbox(const std::vector<TeamEvent>& events) {
  sys::MutexLock lock(mutex);
  for (const TeamEvent& event : events)
    if (event.position == position) made(event);
  passSent();
}

void TeamState::madeNow(const TeamEvent& event) {
  sys::MutexLock lock(mutex);
  made(event);
}

std::optional<TeamEvent> TeamState::changeOf(int n, const std::optional<QsoFields>& own, bool deleted) {
  sys::MutexLock lock(mutex);
  const TeamQso* told = log.find(position, n);
  bool toldLive = told && told->live();
  if (own ? toldLive && told->fields == *own : !toldLive) return std::nullopt;
  TeamEvent event;
  event.qso = n;
  event.position = position;
  event.revision = told ? told->revision + 1 : 1;
  if (own) {
    // A number taken back by X and logged anew is a new QSO; any other change an edit.
    event.kind = !told || told->kind == EventKind::takenBack ? EventKind::qso : EventKind::edit;
    event.fields = *own;
  } else {
    event.kind = deleted ? EventKind::deleted : EventKind::takenBack;
  }
  return event;
}

std::vector<TeamQso> TeamState::liveQsosInOrder() const {
  sys::MutexLock lock(mutex);
  std::vector<const TeamQso*> live = log.liveQsos();
  std::sort(live.begin(), live.end(), [](const TeamQso* a, const TeamQso* b) { return a->order < b->order; });
  std::vector<TeamQso> qsos;
  qsos.reserve(live.size());
  for (const TeamQso* qso : live) qsos.push_back(*qso);
  return qsos;
}

int TeamState::liveCount() const {
  sys::MutexLock lock(mutex);
  return log.liveCount();
}

int TeamState::highestOwnQso() const {
  sys::MutexLock lock(mutex);
  return log.highestQso(position);
}

int TeamState::eventsWaiting() const {
  sys::MutexLock lock(mutex);
  return waiting();
}

std::string TeamState::linkedServer() const {
  sys::MutexLock lock(mutex);
  return linkedTo;
}

std::optional<TeamQso> TeamState::workedByOther(const std::string& sheet, PackedCall call) const {
  sys::MutexLock lock(mutex);
  const TeamQso* qso = log.workedOn(sheet, call, position);
  if (!qso) return std::nullopt;
  return *qso;
}

std::vector<std::string> TeamState::othersCalls() const {
  sys::MutexLock lock(mutex);
  std::vector<std::string> calls;
  for (const TeamQso* qso : log.liveQsos())
    if (qso->position != position) calls.push_back(qso->fields.call);
  return calls;
}

std::vector<std::string> TeamState::takeToRecord() {
  sys::MutexLock lock(mutex);
  return std::exchange(toRecord, {});
}

TeamState::ToTell TeamState::takeToTell() {
  sys::MutexLock lock(mutex);
  ToTell tell;
  tell.notes.swap(notes);
  tell.toReconcile.swap(toReconcile);
  tell.skipped = std::exchange(skipped, 0);
  return tell;
}

std::optional<TeamState::SetupSeen> TeamState::takeSetup() {
  sys::MutexLock lock(mutex);
  setupToTell = false;
  if (!log.setup()) return std::nullopt;
  return SetupSeen{*log.setup(), log.setupPosition()};
}

}  // namespace qso::team
