#include <atomic>
#include <cstring>
#include <list>
#include <map>
#include <optional>
#include <thread>
#include <utility>

#include "team/nats_support.h"
#include "team/team_link.h"

namespace qso::team {

namespace {

using SteadyClock = std::chrono::steady_clock;

constexpr int64_t kPublishWaitMs = 2000;
constexpr int64_t kClaimWaitMs = 700;
constexpr auto kRetry = std::chrono::milliseconds(250);
constexpr auto kConnectAgain = std::chrono::milliseconds(500);
constexpr int kStalledBeats = 1;  // beats without a message while the stream has more
// How often a linked position counts its own messages on the stream, and
// how soon one position's subject is read again after the last time.
constexpr auto kOwnCheckEvery = std::chrono::seconds(2);
constexpr auto kRereadAgain = std::chrono::seconds(2);
// A digest goes on the stream at most this often, and at the end.
constexpr auto kDigestEvery = std::chrono::seconds(5);

class NatsLink : public TeamLink {
 public:
  NatsLink(TeamState& state, const TeamOptions& options) : st_(state), options_(options) {}
  ~NatsLink() override { stop(std::chrono::milliseconds(0)); }

  Started start(std::chrono::milliseconds replay) override;
  void wake() override { st_.wake(); }
  void stop(std::chrono::milliseconds drain) override;

 private:
  // What a subscription's callbacks are given: a subscription of an
  // earlier generation delivers nothing any more.
  struct Closure {
    NatsLink* link;
    int generation;
  };

  static void onEvent(natsConnection*, natsSubscription*, natsMsg* message, void* closure);
  static void onBeat(natsConnection*, natsSubscription*, natsMsg* message, void* closure);
  static void onClaim(natsConnection* connection, natsSubscription*, natsMsg* message, void* closure);
  static void onConnected(natsConnection* connection, void* closure);
  static void onDisconnected(natsConnection*, void* closure);
  static void onClosed(natsConnection*, void* closure);
  static void onSubscriptionDone(void* closure);

  bool connect(std::string* why);
  bool claimName();
  void run();
  void linkedStep();
  bool subscribe(natsSubscription** subscription, const std::string& subject, natsMsgHandler handler, Closure* closure);
  bool follow(const jsStreamInfo* info);
  void publishSetup();
  // One event's text on the stream, waiting for the server's ack; a
  // message id, when given, lets the server drop a copy it already holds.
  natsStatus publish(const std::string& subject, const std::string& text, const char* messageId,
                     bool expectNoMessage, jsErrCode* error);
  bool sendNext();
  bool sendAgain();
  std::optional<std::uint64_t> subjectCount(const std::string& subject);
  bool readSubject(const std::string& subject, std::vector<std::string>* messages);
  void reread(const std::string& who);
  void rereadAsked();
  void checkOwn();
  void publishDigest(bool now);
  void beat(bool linked);
  void watch();
  void announce();
  void closeClient();
  void probeOthersSubject();
  void streamFaultIs(const std::string& why);
  bool closedByClient() {
    bool closed = false;
    {
      sys::MutexLock lock(mutex_);
      closed = closed_;
    }
    return closed && !st_.stopping();
  }
  std::string beatText(bool linked);
  std::string connectedUrl();

  TeamState& st_;
  TeamOptions options_;
  NatsOptionsPtr clientOptions_;
  natsConnection* nc_ = nullptr;
  jsCtx* js_ = nullptr;
  natsSubscription* events_ = nullptr;
  natsSubscription* beats_ = nullptr;
  natsSubscription* claims_ = nullptr;
  std::list<Closure> closures_;  // alive until the client is closed
  std::atomic<int> generation_{0};
  std::thread thread_;
  bool started_ = false, stopped_ = false;
  std::atomic<bool> established_{false};  // the name is this position's
  bool claimDone_ = false;
  std::atomic<bool> refused_{false};
  bool setupTried_ = false;
  bool followed_ = false;
  bool probed_ = false;

  std::atomic<bool> beatNow_{false};  // a newcomer's beat heard: answer it at once
  // The client's: closed, and its subscriptions not yet done with.
  sys::Mutex mutex_;
  sys::CondVar clientDone_;
  int openSubscriptions_ GUARDED_BY(mutex_) = 0;
  bool closed_ GUARDED_BY(mutex_) = false;

  // The thread's own:
  bool wasConnected_ = false;
  bool toAnnounce_ = false;
  int sentSince_ = 0;
  std::uint64_t lastWatched_ = 0;
  int stalled_ = 0;
  std::string leader_;  // of the stream, in a cluster
  SteadyClock::time_point nextConnect_{};
  SteadyClock::time_point nextBeat_{};
  SteadyClock::time_point nextOwnCheck_{};
  SteadyClock::time_point nextDigest_{};
  std::map<std::string, SteadyClock::time_point> reread_;  // when each subject was last read again
  std::optional<LogDigest> digestSent_;                   // on the stream in use
  std::int64_t digestStream_ = 0;                          // that stream's creation
  std::uint64_t resends_ = 0;
  std::optional<std::uint64_t> ownCounted_;
  bool shorter_ = false;  // the stream watched holds fewer messages than were read of it  // the stream's count of this position's messages, last checked
};

TeamLink::Started NatsLink::start(std::chrono::milliseconds replay) {
  sys::SignalsBlocked held;  // the client's threads inherit the mask
  Started started;
  std::string why;
  clientOptions_ = clientOptions(options_, "qsokeeper " + st_.position(), &why);
  if (!clientOptions_) {
    started.why = why;
    st_.notLinked(why);
    return started;
  }
  natsOptions* options = clientOptions_.get();
  natsOptions_SetReconnectedCB(options, onConnected, this);
  natsOptions_SetDisconnectedCB(options, onDisconnected, this);
  natsOptions_SetClosedCB(options, onClosed, this);

  bool linked = connect(&why);
  if (linked && !claimName()) {
    closeClient();
    started.outcome = Outcome::nameInUse;
    return started;
  }
  // Connected is not linked until the server's JetStream takes events.
  if (linked) streamFaultIs(jetStreamFault(js_));
  st_.everLinkedIf(linked);
  wasConnected_ = linked;
  started_ = true;
  thread_ = std::thread([this] { run(); });
  if (!linked) {
    started.why = why;
    return started;
  }
  std::string fault = st_.waitForStream(replay);
  if (!fault.empty()) {
    started.why = fault == kNoJetStream ? kNoJetStream : "THE SERVER DOES NOT KEEP THE TEAM'S EVENTS";
    return started;
  }
  started.outcome = Outcome::linked;
  return started;
}

// Until the first connection the link's thread tries again by itself,
// every moment: the client's own retrying would hold up the end of an
// offline run.  Once connected, the client reconnects by itself.
bool NatsLink::connect(std::string* why) {
  natsStatus status = natsConnection_Connect(&nc_, clientOptions_.get());
  if (status != NATS_OK) {
    nc_ = nullptr;
    nextConnect_ = SteadyClock::now() + kConnectAgain;
    *why = whyNotConnected(status);
    st_.notLinked(*why);
    return false;
  }
  jsOptions options;
  jsOptions_Init(&options);
  options.Wait = kPublishWaitMs;
  natsConnection_JetStream(&js_, nc_, &options);
  std::string url = connectedUrl();
  {
    sys::MutexLock lock(mutex_);
    closed_ = false;
  }
  st_.connectedTo(url);
  probeOthersSubject();
  return true;
}

std::string NatsLink::connectedUrl() {
  char url[512] = "";
  if (nc_ && natsConnection_GetConnectedUrl(nc_, url, sizeof url) != NATS_OK) url[0] = '\0';
  return shownUrl(url);
}

std::string NatsLink::beatText(bool linked) { return encodeEvent(st_.beat(linked)); }

bool NatsLink::subscribe(natsSubscription** subscription, const std::string& subject, natsMsgHandler handler,
                         Closure* closure) {
  if (natsConnection_Subscribe(subscription, nc_, subject.c_str(), handler, closure) != NATS_OK) return false;
  natsSubscription_SetOnCompleteCB(*subscription, onSubscriptionDone, this);
  sys::MutexLock lock(mutex_);
  ++openSubscriptions_;
  return true;
}

// Once a run: whether this position may publish on another position's
// subject.  The probe's prefix is no team's (a team's has a check after
// "_"), so nothing is stored even where the server lets it through.
void NatsLink::probeOthersSubject() {
  if (std::exchange(probed_, true)) return;
  const std::string other = st_.position() == "PROBE" ? "PROBE2" : "PROBE";
  const std::string subject = "qsokeeper.PROBE.log.qso." + other;
  natsConnection_Publish(nc_, subject.c_str(), "", 0);
  // The server answers a refusal before the flush's PONG.
  if (natsConnection_FlushTimeout(nc_, 1000) != NATS_OK) return;
  const char* text = nullptr;
  natsStatus last = natsConnection_GetLastError(nc_, &text);
  bool refused = last == NATS_NOT_PERMITTED && text && std::string_view(text).find(subject) != std::string_view::npos;
  if (refused) return;
  st_.note("TEAM: THE SERVER LETS ANY CLIENT WRITE THE TEAM'S LOG. GIVE EACH POSITION ITS OWN USER (SEE THE README).");
}

// What the server's stream can do now; a change is told at the next
// prompt, and a fault mended counts as the link coming back.
void NatsLink::streamFaultIs(const std::string& why) {
  if (st_.streamFaultIs(why, why == kNoJetStream)) toAnnounce_ = true;
}

// Listens under the name first, then asks whether anyone else holds it:
// of two positions starting at once under one name, the one with the
// lower nonce keeps it.
bool NatsLink::claimName() {
  claimDone_ = true;
  Closure* closure = &closures_.emplace_back(Closure{this, -1});
  if (!subscribe(&claims_, st_.names().claimOf(st_.position()), onClaim, closure)) return true;
  natsConnection_FlushTimeout(nc_, 1000);
  std::string ask = beatText(true);
  natsMsg* reply = nullptr;
  natsStatus status = natsConnection_Request(&reply, nc_, st_.names().claimOf(st_.position()).c_str(), ask.data(),
                                             static_cast<int>(ask.size()), kClaimWaitMs);
  bool inUse = false;
  if (status == NATS_OK && reply) {
    std::optional<TeamEvent> holder =
        parseEvent(std::string_view(natsMsg_GetData(reply), static_cast<std::size_t>(natsMsg_GetDataLength(reply))));
    inUse =
        holder && holder->kind == EventKind::beat && holder->position == st_.position() && holder->nonce != st_.nonce();
  }
  if (reply) natsMsg_Destroy(reply);
  established_ = !inUse;
  return !inUse;
}

void NatsLink::onClaim(natsConnection* connection, natsSubscription*, natsMsg* message, void* closure) {
  NatsLink* link = static_cast<Closure*>(closure)->link;
  const char* reply = natsMsg_GetReply(message);
  std::optional<TeamEvent> asker =
      parseEvent(std::string_view(natsMsg_GetData(message), static_cast<std::size_t>(natsMsg_GetDataLength(message))));
  bool answer = link->established_ || (asker && asker->kind == EventKind::beat && link->st_.nonce() < asker->nonce);
  if (reply && answer) {
    std::string text = link->beatText(true);
    natsConnection_Publish(connection, reply, text.data(), static_cast<int>(text.size()));
  }
  natsMsg_Destroy(message);
}

void NatsLink::onBeat(natsConnection*, natsSubscription*, natsMsg* message, void* closure) {
  NatsLink* link = static_cast<Closure*>(closure)->link;
  std::optional<TeamEvent> beat =
      parseEvent(std::string_view(natsMsg_GetData(message), static_cast<std::size_t>(natsMsg_GetDataLength(message))));
  if (beat && beat->kind == EventKind::beat &&
      natsMsg_GetSubject(message) == link->st_.names().beatOf(beat->position)) {
    if (link->st_.heardBeat(*beat, link->st_.steadyNow())) {
      link->beatNow_ = true;
      link->st_.wake();
    }
  }
  natsMsg_Destroy(message);
}

void NatsLink::onEvent(natsConnection*, natsSubscription*, natsMsg* message, void* closure) {
  Closure* c = static_cast<Closure*>(closure);
  NatsLink* link = c->link;
  jsMsgMetaData* meta = nullptr;
  if (natsMsg_GetMetaData(&meta, message) == NATS_OK) {
    const char* data = natsMsg_GetData(message);
    std::string_view text(data ? data : "", data ? static_cast<std::size_t>(natsMsg_GetDataLength(message)) : 0);
    // The generation is judged under the state's lock: a new subscription's
    // stream is begun under it too.
    link->st_.fromStream(meta->Sequence.Stream, natsMsg_GetSubject(message), text, meta->NumPending == 0,
                         [c, link] { return c->generation == link->generation_; });
    jsMsgMetaData_Destroy(meta);
  }
  natsMsg_Destroy(message);
}

void NatsLink::onConnected(natsConnection*, void* closure) {
  NatsLink* link = static_cast<NatsLink*>(closure);
  link->st_.reconnectedTo(link->connectedUrl());
}

void NatsLink::onDisconnected(natsConnection*, void* closure) {
  NatsLink* link = static_cast<NatsLink*>(closure);
  link->st_.disconnected(link->refused_);
}

void NatsLink::onClosed(natsConnection*, void* closure) {
  NatsLink* link = static_cast<NatsLink*>(closure);
  {
    sys::MutexLock lock(link->mutex_);
    link->closed_ = true;
    link->clientDone_.notifyAll();
  }
  link->st_.closed();  // wakes the thread, which finds the client closed
}

void NatsLink::onSubscriptionDone(void* closure) {
  NatsLink* link = static_cast<NatsLink*>(closure);
  {
    sys::MutexLock lock(link->mutex_);
    --link->openSubscriptions_;
    link->clientDone_.notifyAll();
  }
  link->st_.wake();
}

void NatsLink::run() {
  for (;;) {
    TeamState::Look look = st_.look();
    if (look.stopping || refused_) break;
    bool connected = look.connected;
    if (look.lostSinceSeen) wasConnected_ = false;
    SteadyClock::time_point now = SteadyClock::now();
    if (nc_ && closedByClient()) {
      // The client gave the connection up (the server refused it anew, say): a new one, the name claimed again.
      closeClient();
      claimDone_ = followed_ = false;
      nextConnect_ = now;
    }
    if (!nc_) {
      std::string why;
      if (now >= nextConnect_) connect(&why);
    } else if (connected) {
      linkedStep();
    } else {
      wasConnected_ = false;
    }
    st_.waitForWake(look.wakeups, [this](bool connectedNow, int waiting) {
      SteadyClock::time_point until = nextBeat_;
      if (!nc_) until = nextConnect_;
      else if (!connectedNow) until = SteadyClock::now() + std::chrono::seconds(1);
      else if (waiting > 0) until = std::min(until, SteadyClock::now() + kRetry);
      return until;
    });
  }
}

// One round while connected: the name, the stream, the set-up, the
// outbox, the beat.
void NatsLink::linkedStep() {
  SteadyClock::time_point now = SteadyClock::now();
  bool back = !wasConnected_;
  if (back) {
    wasConnected_ = true;
    toAnnounce_ = true;
    sentSince_ = 0;
  }
  if (!claimDone_ && !claimName()) {
    refused_ = true;
    closeClient();
    st_.nameInUse();
    return;
  }
  if (!beats_) {
    Closure* closure = &closures_.emplace_back(Closure{this, -1});
    if (!subscribe(&beats_, st_.names().beats(), onBeat, closure)) beats_ = nullptr;
  }
  if (!followed_ || back) {
    watch();
    now = SteadyClock::now();
    nextBeat_ = now + kBeatEvery;
    beat(true);
  }
  if (!followed_) return;
  publishSetup();
  while (sendNext()) {
  }
  while (sendAgain()) {
  }
  rereadAsked();
  if (beatNow_.exchange(false)) beat(true);
  if (now >= nextBeat_) {
    beat(true);
    watch();
    nextBeat_ = SteadyClock::now() + kBeatEvery;
  }
  if (now >= nextOwnCheck_) {
    checkOwn();
    nextOwnCheck_ = SteadyClock::now() + kOwnCheckEvery;
  }
  publishDigest(false);
  announce();
}

// The stream as the server has it: followed from where this position
// read last, from its start when it is another stream, and again when
// reading stalls while it holds more.
void NatsLink::watch() {
  bool missing = false;
  std::uint64_t readBefore = st_.lastRead();  // before asking: more may come meanwhile
  std::string why;
  StreamInfoPtr info = teamStream(nc_, js_, st_.names(), true, &missing, &why);
  if (!info) {
    // No answer is no fault of the stream's: a lost link is told by the client.
    if (!why.empty()) streamFaultIs(why);
    return;
  }
  // A refused event stays the fault until one goes.
  if (st_.faultGoesWithAnswer(kNoJetStream)) streamFaultIs("");
  bool again = !followed_;
  // A new leader may have lost the consumer with the old one.
  std::string leader = info->Cluster && info->Cluster->Leader ? info->Cluster->Leader : "";
  if (leader != leader_ && !leader_.empty()) again = true;
  leader_ = leader;
  {
    // A stream that holds fewer than were read of it is another copy, or
    // the file of received QSOs says more than was read: read it anew.
    TeamState::StreamSeen seen = st_.streamSeen(info->Created, info->State.LastSeq, readBefore);
    shorter_ = seen.shorter;
    if (seen.other || seen.shorter) {
      again = true;
    } else if (seen.reached) {
      stalled_ = 0;
    } else if (seen.lastSequence == lastWatched_ && ++stalled_ >= kStalledBeats) {
      again = true;
    } else if (seen.lastSequence != lastWatched_) {
      stalled_ = 0;
    }
    lastWatched_ = seen.lastSequence;
  }
  if (again) {
    stalled_ = 0;
    followed_ = follow(info.get());
  }
}

bool NatsLink::follow(const jsStreamInfo* info) {
  int generation = ++generation_;
  bool fresh = false;
  std::uint64_t from = st_.followFrom(info->Created, info->State.LastSeq, std::exchange(shorter_, false), &fresh);
  if (fresh) setupTried_ = false;
  natsSubscription* old = std::exchange(events_, nullptr);
  if (old) {
    natsSubscription_Unsubscribe(old);
    natsSubscription_Destroy(old);
  }
  jsSubOptions options;
  jsSubOptions_Init(&options);
  options.Stream = st_.names().stream.c_str();
  options.Ordered = true;
  options.Config.DeliverPolicy = js_DeliverByStartSequence;
  options.Config.OptStartSeq = from;
  Closure* closure = &closures_.emplace_back(Closure{this, generation});
  natsSubscription* events = nullptr;
  jsErrCode error = static_cast<jsErrCode>(0);
  if (js_Subscribe(&events, js_, st_.names().kept().c_str(), onEvent, closure, nullptr, &options, &error) != NATS_OK)
    return false;
  natsSubscription_SetOnCompleteCB(events, onSubscriptionDone, this);
  {
    sys::MutexLock lock(mutex_);
    ++openSubscriptions_;
  }
  events_ = events;
  return true;
}

natsStatus NatsLink::publish(const std::string& subject, const std::string& text, const char* messageId,
                             bool expectNoMessage, jsErrCode* error) {
  jsPubOptions options;
  jsPubOptions_Init(&options);
  options.MsgId = messageId;
  options.ExpectNoMessage = expectNoMessage;
  options.MaxWait = kPublishWaitMs;
  jsPubAck* ack = nullptr;
  natsStatus status =
      js_Publish(&ack, js_, subject.c_str(), text.data(), static_cast<int>(text.size()), &options, error);
  if (ack) jsPubAck_Destroy(ack);
  return status;
}

// The first position on a stream gives the team its set-up; the server
// keeps only the first of several sent at once.
void NatsLink::publishSetup() {
  if (setupTried_ || !st_.setupWanted()) return;
  setupTried_ = true;
  TeamEvent setup;
  setup.kind = EventKind::setup;
  setup.position = st_.position();
  setup.setup = st_.ownSetup();
  jsErrCode error = static_cast<jsErrCode>(0);
  natsStatus status = publish(st_.names().setup(), encodeEvent(setup), nullptr, true, &error);
  if (status != NATS_OK && error != JSStreamWrongLastSequenceErr) setupTried_ = false;
}

// One event of the outbox, in order, each only once the stream holds the
// one before: a position's events are on the stream in the order made.
bool NatsLink::sendNext() {
  std::optional<TeamEvent> next = st_.nextToSend();
  if (!next) return false;
  const TeamEvent& event = *next;
  std::string id = eventId(event);
  jsErrCode error = static_cast<jsErrCode>(0);
  natsStatus status = publish(st_.names().eventsOf(event.position), encodeEvent(event), id.c_str(), false, &error);
  if (status != NATS_OK) {
    // Refused by the server (its store full, say): its reason, until an event goes.
    if (error != 0) streamFaultIs(serverReason("THE SERVER REFUSES THE EVENT"));
    return false;
  }
  streamFaultIs("");
  ++sentSince_;
  st_.sentOne(event);
  return true;
}

// An own event the stream lacks, under a new message id: the old one
// may still be within the server's window of duplicates.
bool NatsLink::sendAgain() {
  std::optional<TeamEvent> next = st_.nextToResend();
  if (!next) return false;
  const TeamEvent& event = *next;
  std::string id = eventId(event) + "-" + std::to_string(st_.nonce()) + "-" + std::to_string(++resends_);
  jsErrCode error = static_cast<jsErrCode>(0);
  if (publish(st_.names().eventsOf(event.position), encodeEvent(event), id.c_str(), false, &error) != NATS_OK)
    return false;
  st_.resentOne(event);
  return true;
}

// How many messages the stream holds on `subject`; none when it does not say.
std::optional<std::uint64_t> NatsLink::subjectCount(const std::string& subject) {
  jsOptions options;
  jsOptions_Init(&options);
  options.Wait = kPublishWaitMs;
  options.Stream.Info.SubjectsFilter = subject.c_str();
  jsStreamInfo* info = nullptr;
  jsErrCode error = static_cast<jsErrCode>(0);
  if (js_GetStreamInfo(&info, js_, st_.names().stream.c_str(), &options, &error) != NATS_OK) return std::nullopt;
  std::uint64_t count = 0;
  if (info->State.Subjects)
    for (int i = 0; i < info->State.Subjects->Count; ++i)
      if (std::strcmp(info->State.Subjects->List[i].Subject, subject.c_str()) == 0)
        count = info->State.Subjects->List[i].Msgs;
  jsStreamInfo_Destroy(info);
  return count;
}

// Every message the stream holds on `subject`, from its start; false when
// not all of them came.
bool NatsLink::readSubject(const std::string& subject, std::vector<std::string>* messages) {
  std::optional<std::uint64_t> count = subjectCount(subject);
  if (!count) return false;
  if (*count == 0) return true;
  jsSubOptions options;
  jsSubOptions_Init(&options);
  options.Stream = st_.names().stream.c_str();
  options.Ordered = true;
  natsSubscription* subscription = nullptr;
  jsErrCode error = static_cast<jsErrCode>(0);
  if (js_SubscribeSync(&subscription, js_, subject.c_str(), nullptr, &options, &error) != NATS_OK) return false;
  bool whole = false;
  while (!whole) {
    natsMsg* message = nullptr;
    if (natsSubscription_NextMsg(&message, subscription, kPublishWaitMs) != NATS_OK) break;
    jsMsgMetaData* meta = nullptr;
    if (natsMsg_GetMetaData(&meta, message) == NATS_OK) {
      const char* data = natsMsg_GetData(message);
      messages->emplace_back(data ? data : "", data ? static_cast<std::size_t>(natsMsg_GetDataLength(message)) : 0);
      whole = meta->NumPending == 0;
      jsMsgMetaData_Destroy(meta);
    }
    natsMsg_Destroy(message);
  }
  natsSubscription_Unsubscribe(subscription);
  natsSubscription_Destroy(subscription);
  return whole;
}

void NatsLink::reread(const std::string& who) {
  if (!st_.beginReread(who)) return;
  std::vector<std::string> messages;
  if (readSubject(st_.names().eventsOf(who), &messages)) st_.reread(who, messages);
  else st_.rereadFailed();
}

// The positions whose digests this one's view did not meet.
void NatsLink::rereadAsked() {
  std::set<std::string> asked = st_.takeToReread();
  SteadyClock::time_point now = SteadyClock::now();
  for (const std::string& who : asked) {
    auto last = reread_.find(who);
    if (last != reread_.end() && now - last->second < kRereadAgain) {
      // Read a moment ago: once more later, for a digest on the stream is not heard again.
      st_.rereadLater(who);
      continue;
    }
    reread_[who] = now;
    reread(who);
  }
}

// The stream holds as many messages on this position's subject as were
// read of it, or its subject is read again: a copy of the stream may have
// lost some, or hold others in their place.  Cheap: the server counts.
void NatsLink::checkOwn() {
  std::optional<std::uint64_t> read = st_.ownMessagesRead();
  if (!read) return;
  std::optional<std::uint64_t> count = subjectCount(st_.names().eventsOf(st_.position()));
  // Two counts alike in a row: not a message still on its way here.
  bool steady = count && count == ownCounted_;
  ownCounted_ = count;
  if (steady && *count != *read) reread(st_.position());
}

// Once all of this position's log is on the stream, its digest goes there
// too, for the export to check what it reads against.
void NatsLink::publishDigest(bool now) {
  std::optional<TeamState::DigestDue> due = st_.digestDue();
  if (!due) return;
  std::int64_t stream = due->stream;
  if (digestStream_ == stream && due->digest == digestSent_ && !due->resent) return;
  TeamEvent digest;
  digest.digest = due->digest;
  if (!now && SteadyClock::now() < nextDigest_) return;
  digest.kind = EventKind::digest;
  digest.position = st_.position();
  jsErrCode error = static_cast<jsErrCode>(0);
  natsStatus status = publish(st_.names().eventsOf(st_.position()), encodeEvent(digest), nullptr, false, &error);
  nextDigest_ = SteadyClock::now() + kDigestEvery;
  if (status != NATS_OK) return;
  digestSent_ = digest.digest;
  digestStream_ = stream;
  st_.digestPut();
}

void NatsLink::beat(bool linked) {
  std::string text = beatText(linked);
  natsConnection_Publish(nc_, st_.names().beatOf(st_.position()).c_str(), text.data(), static_cast<int>(text.size()));
}

void NatsLink::announce() {
  if (toAnnounce_ && st_.announceLink(sentSince_)) toAnnounce_ = false;
}

void NatsLink::stop(std::chrono::milliseconds drain) {
  if (stopped_) return;
  stopped_ = true;
  if (started_) {
    st_.stopAfter(drain, [this] { return refused_.load(); });
    thread_.join();
    if (nc_ && drain.count() > 0 && followed_) publishDigest(true);
  }
  closeClient();
}

// Says goodbye when linked, closes the client and waits until none of its
// callbacks can run any more.
void NatsLink::closeClient() {
  if (!nc_) return;
  if (natsConnection_Status(nc_) == NATS_CONN_STATUS_CONNECTED && established_) {
    beat(false);
    natsConnection_FlushTimeout(nc_, 500);
  }
  natsConnection_Close(nc_);
  {
    sys::MutexLock lock(mutex_);
    clientDone_.waitFor(mutex_, std::chrono::seconds(5),
                        [this]() REQUIRES(mutex_) { return closed_ && openSubscriptions_ <= 0; });
  }
  for (natsSubscription* subscription : {events_, beats_, claims_})
    if (subscription) natsSubscription_Destroy(subscription);
  events_ = beats_ = claims_ = nullptr;
  if (js_) jsCtx_Destroy(js_);
  js_ = nullptr;
  natsConnection_Destroy(nc_);
  nc_ = nullptr;
  closures_.clear();
}

}  // namespace

std::unique_ptr<TeamLink> natsTeamLink(TeamState& state, const TeamOptions& options) {
  return std::make_unique<NatsLink>(state, options);
}

}  // namespace qso::team
