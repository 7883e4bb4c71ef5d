#include "team/team_state.h"

#include <algorithm>

#include "contest/team_files.h"

namespace qso::team {

void TeamState::receive(std::uint64_t sequence, std::string_view subject, std::string_view data) {
  if (sequence <= lastSequence_) return;  // read before, by an earlier subscription
  lastSequence_ = sequence;
  std::optional<TeamEvent> event = names_.eventOn(subject, data);
  if (!event) {
    if (subject == names_.eventsOf(position_)) ++ownMessages_;
    ++skipped_;
    toRecord_.push_back(receivedLine(sequence, ""));
    return;
  }
  toRecord_.push_back(receivedLine(sequence, data));
  if (subject == names_.eventsOf(position_)) ++ownMessages_;
  if (event->kind == EventKind::setup) setupOnStream_ = true;
  if (isQsoEvent(event->kind) && event->position == rereading_) rereadMeanwhile_.push_back(*event);
  // A digest follows all of its position's events on the stream: a view
  // of it that does not meet the digest missed some, or holds others.
  if (event->kind == EventKind::digest && event->position != position_ &&
      log_.digestOf(event->position) != event->digest)
    toReread_.insert(event->position);
  bool setupKnown = log_.setup().has_value();
  if (isQsoEvent(event->kind) && event->position == position_) {
    onStream_.insert({event->qso, event->revision});
    // The stream holds this position's QSO otherwise than the outbox: the
    // prompt's side puts the own log's version after it.
    if (log_.apply(*event, true)) toReconcile_.insert(event->qso);
    passSent();
  } else {
    log_.apply(*event, true);
  }
  if (!setupKnown && log_.setup()) setupToTell_ = true;
}

void TeamState::newStream(std::int64_t created) {
  streamCreated_ = created;
  lastSequence_ = 0;
  onStream_.clear();
  sent_ = 0;
  caughtUp_ = false;
  setupOnStream_ = false;
  ownMessages_ = 0;
  toResend_.clear();  // all of the outbox goes again
  toRecord_.push_back(streamLine(created));
}

void TeamState::passSent() {
  while (sent_ < outbox_.size() && onStream_.count({outbox_[sent_].qso, outbox_[sent_].revision})) ++sent_;
}

void TeamState::made(const TeamEvent& event) {
  outbox_.push_back(event);
  log_.apply(event, false);
}

void TeamState::heard(const TeamEvent& beat, std::chrono::steady_clock::time_point now) {
  if (beat.position == position_) return;
  Peer& peer = peers_[beat.position];
  bool steady = beat.digest && peer.digest == beat.digest && peer.waiting == 0 && beat.waiting == 0;
  if (steady && caughtUp_ && log_.digestOf(beat.position) != *beat.digest) toReread_.insert(beat.position);
  peer.digest = beat.digest;
  peer.heard = now;
  peer.waiting = beat.waiting;
  peer.linked = beat.linked;
}

bool TeamState::beginRereadHeld(const std::string& who) {
  if (who == position_ && waiting() > 0) return false;
  rereading_ = who;
  rereadMeanwhile_.clear();
  rereadOutbox_ = outbox_.size();
  return true;
}

void TeamState::rereadHeld(const std::string& who, const std::vector<std::string>& messages) {
  std::vector<TeamEvent> events = std::move(rereadMeanwhile_);
  rereading_.clear();
  rereadMeanwhile_.clear();
  // Of its own: an event made meanwhile may be on its way.
  if (who == position_ && (outbox_.size() != rereadOutbox_ || waiting() > 0)) return;
  std::map<int, int> held;  // on the stream: each QSO number's highest revision
  for (const std::string& data : messages) {
    std::optional<TeamEvent> event = names_.eventOn(names_.eventsOf(who), data);
    if (!event || !isQsoEvent(event->kind)) continue;
    events.push_back(std::move(*event));
  }
  for (const TeamEvent& event : events) {
    int& revision = held[event.qso];
    revision = std::max(revision, event.revision);
  }
  if (who != position_) {
    log_.replacePosition(who, events);
    return;
  }
  ownMessages_ = messages.size();
  for (const TeamEvent& event : events)
    if (log_.apply(event, true)) toReconcile_.insert(event.qso);
  std::set<std::pair<int, int>> queued;
  for (const TeamEvent& e : toResend_) queued.insert({e.qso, e.revision});
  for (const TeamQso* qso : log_.qsosOf(position_)) {
    auto found = held.find(qso->qso);
    if ((found != held.end() && found->second >= qso->revision) || queued.count({qso->qso, qso->revision})) continue;
    TeamEvent again;
    again.kind = qso->kind;
    again.position = position_;
    again.qso = qso->qso;
    again.revision = qso->revision;
    if (qso->live()) again.fields = qso->fields;
    toResend_.push_back(std::move(again));
  }
}

bool TeamState::peerLinked(const std::string& name, std::chrono::steady_clock::time_point now) const {
  auto found = peers_.find(name);
  return found != peers_.end() && found->second.linked && now - found->second.heard < kBeatLost;
}

void TeamState::begin(std::string name, TeamNames teamNames, TeamSetup setup, std::uint64_t runNonce) {
  sys::MutexLock lock(mutex_);
  position_ = std::move(name);
  names_ = std::move(teamNames);
  ownSetup_ = std::move(setup);
  nonce_ = runNonce;
}

// Every event tells the team's log; only the part after the last STREAM
// line is of the stream in use, read on from its last sequence.
void TeamState::loadReceived(const ReceivedLine& line) {
  sys::MutexLock lock(mutex_);
  if (line.streamCreated != 0) {
    streamCreated_ = line.streamCreated;
    lastSequence_ = 0;
    setupOnStream_ = false;
    onStream_.clear();
    return;
  }
  if (line.event) log_.apply(*line.event, true);
  if (streamCreated_ == 0) return;  // before any STREAM line: of no stream in use
  lastSequence_ = std::max(lastSequence_, line.sequence);
  if (!line.event) return;
  if (line.event->kind == EventKind::setup) setupOnStream_ = true;
  if (isQsoEvent(line.event->kind) && line.event->position == position_)
    onStream_.insert({line.event->qso, line.event->revision});
}

void TeamState::loadOutbox(const std::vector<TeamEvent>& events) {
  sys::MutexLock lock(mutex_);
  for (const TeamEvent& event : events)
    if (event.position == position_) made(event);
  passSent();
}

void TeamState::madeNow(const TeamEvent& event) {
  sys::MutexLock lock(mutex_);
  made(event);
}

std::optional<TeamEvent> TeamState::changeOf(int n, const std::optional<QsoFields>& own, bool deleted) {
  sys::MutexLock lock(mutex_);
  const TeamQso* told = log_.find(position_, n);
  bool toldLive = told && told->live();
  if (own ? toldLive && told->fields == *own : !toldLive) return std::nullopt;
  TeamEvent event;
  event.qso = n;
  event.position = position_;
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
  sys::MutexLock lock(mutex_);
  std::vector<const TeamQso*> live = log_.liveQsos();
  std::sort(live.begin(), live.end(), [](const TeamQso* a, const TeamQso* b) { return a->order < b->order; });
  std::vector<TeamQso> qsos;
  qsos.reserve(live.size());
  for (const TeamQso* qso : live) qsos.push_back(*qso);
  return qsos;
}

int TeamState::liveCount() const {
  sys::MutexLock lock(mutex_);
  return log_.liveCount();
}

int TeamState::highestOwnQso() const {
  sys::MutexLock lock(mutex_);
  return log_.highestQso(position_);
}

int TeamState::eventsWaiting() const {
  sys::MutexLock lock(mutex_);
  return waiting();
}

std::string TeamState::linkedServer() const {
  sys::MutexLock lock(mutex_);
  return linkedTo_;
}

std::optional<TeamQso> TeamState::workedByOther(const std::string& sheet, PackedCall call) const {
  sys::MutexLock lock(mutex_);
  const TeamQso* qso = log_.workedOn(sheet, call, position_);
  if (!qso) return std::nullopt;
  return *qso;
}

std::vector<std::string> TeamState::othersCalls() const {
  sys::MutexLock lock(mutex_);
  std::vector<std::string> calls;
  for (const TeamQso* qso : log_.liveQsos())
    if (qso->position != position_) calls.push_back(qso->fields.call);
  return calls;
}

std::vector<std::string> TeamState::takeToRecord() {
  sys::MutexLock lock(mutex_);
  return std::exchange(toRecord_, {});
}

TeamState::ToTell TeamState::takeToTell() {
  sys::MutexLock lock(mutex_);
  ToTell tell;
  tell.notes.swap(notes_);
  tell.toReconcile.swap(toReconcile_);
  tell.skipped = std::exchange(skipped_, 0);
  return tell;
}

std::optional<TeamState::SetupSeen> TeamState::takeSetup() {
  sys::MutexLock lock(mutex_);
  setupToTell_ = false;
  if (!log_.setup()) return std::nullopt;
  return SetupSeen{*log_.setup(), log_.setupPosition()};
}

int TeamState::highestQsoOf(const std::string& who) const {
  sys::MutexLock lock(mutex_);
  return log_.highestQso(who);
}

TeamState::View TeamState::view(std::chrono::steady_clock::time_point now) const {
  sys::MutexLock lock(mutex_);
  View v;
  for (const PositionCount& count : log_.positions()) v.rows[count.position] = {count.qsos, count.lastTime};
  for (const auto& [name, peer] : peers_) {
    View::Row& row = v.rows[name];
    row.linked = peerLinked(name, now);
    row.waiting = peer.waiting;
  }
  View::Row& own = v.rows[position_];
  own.linked = v.linked = linked();
  own.waiting = v.waiting = waiting();
  v.setupKnown = log_.setup().has_value();
  v.score = log_.score(v.setupKnown ? *log_.setup() : ownSetup_);
  v.linkedTo = linkedTo_;
  v.whyNot = connected_ ? streamFault_ : notLinkedWhy_;
  return v;
}

void TeamState::wake() {
  sys::MutexLock lock(mutex_);
  nudge();
}

TeamState::Look TeamState::look() {
  sys::MutexLock lock(mutex_);
  return {stopping_, connected_, std::exchange(lostSinceSeen_, false), wakeups_};
}

bool TeamState::stopping() const {
  sys::MutexLock lock(mutex_);
  return stopping_;
}

void TeamState::waitForWake(
    std::uint64_t seen,
    const std::function<std::chrono::steady_clock::time_point(bool connected, int waiting)>& until) {
  sys::MutexLock lock(mutex_);
  changed_.waitUntil(mutex_, until(connected_, waiting()),
                     [&]() REQUIRES(mutex_) { return stopping_ || wakeups_ != seen; });
}

std::string TeamState::waitForStream(std::chrono::milliseconds replay) {
  sys::MutexLock lock(mutex_);
  changed_.waitFor(mutex_, replay, [this]() REQUIRES(mutex_) { return caughtUp_ || !streamFault_.empty(); });
  if (streamFault_.empty()) everLinked_ = true;
  return streamFault_;
}

void TeamState::stopAfter(std::chrono::milliseconds drain, const std::function<bool()>& givenUp) {
  sys::MutexLock lock(mutex_);
  if (drain.count() > 0)
    changed_.waitFor(mutex_, drain, [&]() REQUIRES(mutex_) { return !connected_ || givenUp() || waiting() == 0; });
  stopping_ = true;
  nudge();
}

void TeamState::notLinked(const std::string& why) {
  sys::MutexLock lock(mutex_);
  notLinkedWhy_ = why;
}

void TeamState::everLinkedIf(bool linked) {
  sys::MutexLock lock(mutex_);
  everLinked_ = linked && streamFault_.empty();
}

void TeamState::connectedTo(const std::string& url) {
  sys::MutexLock lock(mutex_);
  connected_ = true;
  linkedTo_ = url;
  notLinkedWhy_.clear();
  nudge();
}

void TeamState::reconnectedTo(const std::string& url) {
  sys::MutexLock lock(mutex_);
  connected_ = true;
  linkedTo_ = url;
  nudge();
}

void TeamState::disconnected(bool refused) {
  sys::MutexLock lock(mutex_);
  if (connected_ && !stopping_ && !refused)
    notes_.push_back("TEAM: LINK LOST. QSOS ARE KEPT HERE AND SENT WHEN IT IS BACK.");
  connected_ = false;
  caughtUp_ = false;
  lostSinceSeen_ = true;
  nudge();
}

void TeamState::closed() {
  sys::MutexLock lock(mutex_);
  connected_ = false;
  nudge();
}

void TeamState::nameInUse() {
  sys::MutexLock lock(mutex_);
  notes_.push_back("TEAM: POSITION " + position_ +
                   " IS IN USE BY A LINKED POSITION OF THIS TEAM; THIS ONE STAYS OFFLINE. START IT AGAIN "
                   "WITH ANOTHER --position NAME.");
  connected_ = false;
}

void TeamState::note(std::string line) {
  sys::MutexLock lock(mutex_);
  notes_.push_back(std::move(line));
}

// A change is told at the next prompt.
bool TeamState::streamFaultIs(const std::string& why, bool noJetStream) {
  sys::MutexLock lock(mutex_);
  if (why == streamFault_) return false;
  bool was = !streamFault_.empty();
  streamFault_ = why;
  nudge();
  if (noJetStream)
    notes_.push_back("TEAM: THE SERVER AT " + linkedTo_ + " HAS NO JETSTREAM: START IT WITH -js (SEE THE README)");
  else if (!why.empty())
    notes_.push_back("TEAM: THE SERVER AT " + linkedTo_ + " DOES NOT KEEP THE TEAM'S EVENTS: " + why);
  return was && why.empty();
}

bool TeamState::faultGoesWithAnswer(std::string_view lasting) const {
  sys::MutexLock lock(mutex_);
  return streamFault_ == lasting || waiting() == 0;
}

TeamEvent TeamState::beat(bool linked) const {
  TeamEvent beat;
  beat.kind = EventKind::beat;
  beat.position = position_;
  beat.nonce = nonce_;
  sys::MutexLock lock(mutex_);
  beat.waiting = waiting();
  beat.linked = linked && streamFault_.empty();  // not while nothing is shared
  beat.digest = log_.digestOf(position_);
  return beat;
}

bool TeamState::heardBeat(const TeamEvent& beat, std::chrono::steady_clock::time_point now) {
  sys::MutexLock lock(mutex_);
  // A position just come finds the others at once: each answers its first beat.
  bool newcomer = beat.linked && !peerLinked(beat.position, now);
  heard(beat, now);
  return newcomer;
}

void TeamState::fromStream(std::uint64_t sequence, std::string_view subject, std::string_view data, bool last,
                           const std::function<bool()>& current) {
  sys::MutexLock lock(mutex_);
  if (!current()) return;
  std::size_t sentBefore = sent_;
  receive(sequence, subject, data);
  bool reached = last && !caughtUp_;
  if (reached) caughtUp_ = true;
  if (reached || sent_ != sentBefore) nudge();
}

std::uint64_t TeamState::lastRead() const {
  sys::MutexLock lock(mutex_);
  return lastSequence_;
}

TeamState::StreamSeen TeamState::streamSeen(std::int64_t created, std::uint64_t lastSeq, std::uint64_t readBefore) {
  sys::MutexLock lock(mutex_);
  StreamSeen seen;
  seen.other = created != streamCreated_;
  seen.shorter = !seen.other && lastSeq < readBefore;
  seen.lastSequence = lastSequence_;
  if (!seen.other && !seen.shorter && lastSeq <= lastSequence_) {
    seen.reached = true;
    if (!caughtUp_) {
      caughtUp_ = true;
      nudge();
    }
  }
  return seen;
}

std::uint64_t TeamState::followFrom(std::int64_t created, std::uint64_t lastSeq, bool anew, bool* fresh) {
  sys::MutexLock lock(mutex_);
  *fresh = created != streamCreated_ || anew;
  if (*fresh) newStream(created);
  if (lastSeq <= lastSequence_ && !caughtUp_) {
    caughtUp_ = true;
    nudge();
  }
  return lastSequence_ + 1;
}

bool TeamState::setupWanted() const {
  sys::MutexLock lock(mutex_);
  return caughtUp_ && !setupOnStream_;
}

std::optional<TeamEvent> TeamState::nextToSend() const {
  sys::MutexLock lock(mutex_);
  if (stopping_ || !connected_ || !caughtUp_ || sent_ >= outbox_.size()) return std::nullopt;
  return outbox_[sent_];
}

void TeamState::sentOne(const TeamEvent& event) {
  sys::MutexLock lock(mutex_);
  onStream_.insert({event.qso, event.revision});
  passSent();
  nudge();
}

std::optional<TeamEvent> TeamState::nextToResend() const {
  sys::MutexLock lock(mutex_);
  if (stopping_ || !connected_ || !caughtUp_ || toResend_.empty()) return std::nullopt;
  return toResend_.front();
}

void TeamState::resentOne(const TeamEvent& event) {
  sys::MutexLock lock(mutex_);
  if (!toResend_.empty() && toResend_.front() == event) toResend_.erase(toResend_.begin());
  resent_ = true;
  nudge();
}

std::set<std::string> TeamState::takeToReread() {
  sys::MutexLock lock(mutex_);
  return std::exchange(toReread_, {});
}

void TeamState::rereadLater(const std::string& who) {
  sys::MutexLock lock(mutex_);
  toReread_.insert(who);
}

bool TeamState::beginReread(const std::string& who) {
  sys::MutexLock lock(mutex_);
  return beginRereadHeld(who);
}

void TeamState::reread(const std::string& who, const std::vector<std::string>& messages) {
  sys::MutexLock lock(mutex_);
  rereadHeld(who, messages);
  nudge();
}

void TeamState::rereadFailed() {
  sys::MutexLock lock(mutex_);
  rereading_.clear();
  rereadMeanwhile_.clear();
}

std::optional<std::uint64_t> TeamState::ownMessagesRead() const {
  sys::MutexLock lock(mutex_);
  if (!caughtUp_ || waiting() > 0) return std::nullopt;
  return ownMessages_;
}

std::optional<TeamState::DigestDue> TeamState::digestDue() const {
  sys::MutexLock lock(mutex_);
  if (!connected_ || !caughtUp_ || waiting() > 0) return std::nullopt;
  return DigestDue{log_.digestOf(position_), streamCreated_, resent_};
}

void TeamState::digestPut() {
  sys::MutexLock lock(mutex_);
  resent_ = false;
}

bool TeamState::announceLink(int sentSince) {
  sys::MutexLock lock(mutex_);
  if (!linked() || !caughtUp_ || waiting() > 0) return false;
  std::string sent = std::to_string(sentSince) + (sentSince == 1 ? " EVENT" : " EVENTS") + " SENT.";
  notes_.push_back(everLinked_ ? "TEAM: LINK BACK. " + sent : "TEAM: LINKED TO " + linkedTo_ + ". " + sent);
  everLinked_ = true;
  return true;
}

void TeamState::TEST_withLog(const std::function<void(TeamLog&)>& use) {
  sys::MutexLock lock(mutex_);
  use(log_);
}

void TeamState::TEST_setCaughtUp(bool caughtUp) {
  sys::MutexLock lock(mutex_);
  caughtUp_ = caughtUp;
}

void TeamState::TEST_toRecord(std::string line) {
  sys::MutexLock lock(mutex_);
  toRecord_.push_back(std::move(line));
}

std::vector<TeamEvent> TeamState::TEST_toResend() const {
  sys::MutexLock lock(mutex_);
  return toResend_;
}

std::pair<std::size_t, std::size_t> TeamState::TEST_sentOfOutbox() const {
  sys::MutexLock lock(mutex_);
  return {sent_, outbox_.size()};
}

}  // namespace qso::team
