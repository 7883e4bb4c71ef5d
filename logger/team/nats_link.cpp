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
  void wake() override {
    std::lock_guard lock(st_.mutex);
    nudge();
  }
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

  // Wakes the link's thread and whoever waits for the state; under the lock.
  void nudge() {
    ++wakeups_;
    st_.changed.notify_all();
  }
  bool connect(std::string* why);
  bool claimName();
  void run();
  void linkedStep();
  bool subscribe(natsSubscription** subscription, const std::string& subject, natsMsgHandler handler, Closure* closure);
  bool follow(const jsStreamInfo* info);
  void publishSetup();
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
    std::lock_guard lock(st_.mutex);
    return closed_ && !st_.stopping;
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

  // Under st_.mutex:
  std::uint64_t wakeups_ = 0;
  bool beatNow_ = false;
  int openSubscriptions_ = 0;
  bool closed_ = false;
  // The link was lost since the thread last looked: a short outage may
  // pass while the thread waits on the server, and must still be "back".
  bool lostSinceSeen_ = false;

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
  clientOptions_ = clientOptions(options_, "qsokeeper " + st_.position, &why);
  if (!clientOptions_) {
    started.why = why;
    std::lock_guard lock(st_.mutex);
    st_.notLinkedWhy = why;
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
  {
    std::lock_guard lock(st_.mutex);
    st_.everLinked = linked && st_.streamFault.empty();
  }
  wasConnected_ = linked;
  started_ = true;
  thread_ = std::thread([this] { run(); });
  if (!linked) {
    started.why = why;
    return started;
  }
  std::unique_lock lock(st_.mutex);
  st_.changed.wait_for(lock, replay, [this] { return st_.caughtUp || !st_.streamFault.empty(); });
  if (!st_.streamFault.empty()) {
    started.why = st_.streamFault == kNoJetStream ? kNoJetStream : "THE SERVER DOES NOT KEEP THE TEAM'S EVENTS";
    return started;
  }
  st_.everLinked = true;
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
    std::lock_guard lock(st_.mutex);
    st_.notLinkedWhy = *why;
    return false;
  }
  jsOptions options;
  jsOptions_Init(&options);
  options.Wait = kPublishWaitMs;
  natsConnection_JetStream(&js_, nc_, &options);
  std::string url = connectedUrl();
  {
    std::lock_guard lock(st_.mutex);
    st_.connected = true;
    st_.linkedTo = url;
    st_.notLinkedWhy.clear();
    closed_ = false;
    nudge();
  }
  probeOthersSubject();
  return true;
}

std::string NatsLink::connectedUrl() {
  char url[512] = "";
  if (nc_ && natsConnection_GetConnectedUrl(nc_, url, sizeof url) != NATS_OK) url[0] = '\0';
  return shownUrl(url);
}

std::string NatsLink::beatText(bool linked) {
  TeamEvent beat;
  beat.kind = EventKind::beat;
  beat.position = st_.position;
  beat.nonce = st_.nonce;
  beat.linked = linked;
  {
    std::lock_guard lock(st_.mutex);
    beat.waiting = st_.waiting();
    beat.linked = linked && st_.streamFault.empty();  // not while nothing is shared
    beat.digest = st_.log.digestOf(st_.position);
  }
  return encodeEvent(beat);
}

bool NatsLink::subscribe(natsSubscription** subscription, const std::string& subject, natsMsgHandler handler,
                         Closure* closure) {
  if (natsConnection_Subscribe(subscription, nc_, subject.c_str(), handler, closure) != NATS_OK) return false;
  natsSubscription_SetOnCompleteCB(*subscription, onSubscriptionDone, this);
  std::lock_guard lock(st_.mutex);
  ++openSubscriptions_;
  return true;
}

// Once a run: whether this position may publish on another position's
// subject.  The probe's prefix is no team's (a team's has a check after
// "_"), so nothing is stored even where the server lets it through.
void NatsLink::probeOthersSubject() {
  if (std::exchange(probed_, true)) return;
  const std::string other = st_.position == "PROBE" ? "PROBE2" : "PROBE";
  const std::string subject = "qsokeeper.PROBE.log.qso." + other;
  natsConnection_Publish(nc_, subject.c_str(), "", 0);
  // The server answers a refusal before the flush's PONG.
  if (natsConnection_FlushTimeout(nc_, 1000) != NATS_OK) return;
  const char* text = nullptr;
  natsStatus last = natsConnection_GetLastError(nc_, &text);
  bool refused = last == NATS_NOT_PERMITTED && text && std::string_view(text).find(subject) != std::string_view::npos;
  if (refused) return;
  std::lock_guard lock(st_.mutex);
  st_.notes.push_back(
      "TEAM: THE SERVER LETS ANY CLIENT WRITE THE TEAM'S LOG. GIVE EACH POSITION ITS OWN USER (SEE THE README).");
}

// What the server's stream can do now; a change is told at the next
// prompt, and a fault mended counts as the link coming back.
void NatsLink::streamFaultIs(const std::string& why) {
  std::lock_guard lock(st_.mutex);
  if (why == st_.streamFault) return;
  bool was = !st_.streamFault.empty();
  st_.streamFault = why;
  if (why == kNoJetStream)
    st_.notes.push_back("TEAM: THE SERVER AT " + st_.linkedTo +
                        " HAS NO JETSTREAM: START IT WITH -js (SEE THE README)");
  else if (!why.empty())
    st_.notes.push_back("TEAM: THE SERVER AT " + st_.linkedTo + " DOES NOT KEEP THE TEAM'S EVENTS: " + why);
  else if (was) toAnnounce_ = true;
  nudge();
}

// Listens under the name first, then asks whether anyone else holds it:
// of two positions starting at once under one name, the one with the
// lower nonce keeps it.
bool NatsLink::claimName() {
  claimDone_ = true;
  Closure* closure = &closures_.emplace_back(Closure{this, -1});
  if (!subscribe(&claims_, st_.names.claimOf(st_.position), onClaim, closure)) return true;
  natsConnection_FlushTimeout(nc_, 1000);
  std::string ask = beatText(true);
  natsMsg* reply = nullptr;
  natsStatus status = natsConnection_Request(&reply, nc_, st_.names.claimOf(st_.position).c_str(), ask.data(),
                                             static_cast<int>(ask.size()), kClaimWaitMs);
  bool inUse = false;
  if (status == NATS_OK && reply) {
    std::optional<TeamEvent> holder =
        parseEvent(std::string_view(natsMsg_GetData(reply), static_cast<std::size_t>(natsMsg_GetDataLength(reply))));
    inUse = holder && holder->kind == EventKind::beat && holder->position == st_.position && holder->nonce != st_.nonce;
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
  bool answer = link->established_ || (asker && asker->kind == EventKind::beat && link->st_.nonce < asker->nonce);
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
  if (beat && beat->kind == EventKind::beat && natsMsg_GetSubject(message) == link->st_.names.beatOf(beat->position)) {
    std::lock_guard lock(link->st_.mutex);
    auto now = link->st_.steadyNow();
    // A position just come finds the others at once: each answers its first beat.
    bool newcomer = beat->linked && !link->st_.peerLinked(beat->position, now);
    link->st_.heard(*beat, now);
    if (newcomer) {
      link->beatNow_ = true;
      link->nudge();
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
    TeamState& st = link->st_;
    std::lock_guard lock(st.mutex);
    if (c->generation == link->generation_) {
      std::size_t sentBefore = st.sent;
      st.receive(meta->Sequence.Stream, natsMsg_GetSubject(message), text);
      bool reached = meta->NumPending == 0 && !st.caughtUp;
      if (reached) st.caughtUp = true;
      if (reached || st.sent != sentBefore) link->nudge();
    }
    jsMsgMetaData_Destroy(meta);
  }
  natsMsg_Destroy(message);
}

void NatsLink::onConnected(natsConnection*, void* closure) {
  NatsLink* link = static_cast<NatsLink*>(closure);
  std::string url = link->connectedUrl();
  std::lock_guard lock(link->st_.mutex);
  link->st_.connected = true;
  link->st_.linkedTo = url;
  link->nudge();
}

void NatsLink::onDisconnected(natsConnection*, void* closure) {
  NatsLink* link = static_cast<NatsLink*>(closure);
  std::lock_guard lock(link->st_.mutex);
  if (link->st_.connected && !link->st_.stopping && !link->refused_)
    link->st_.notes.push_back("TEAM: LINK LOST. QSOS ARE KEPT HERE AND SENT WHEN IT IS BACK.");
  link->st_.connected = false;
  link->st_.caughtUp = false;
  link->lostSinceSeen_ = true;
  link->nudge();
}

void NatsLink::onClosed(natsConnection*, void* closure) {
  NatsLink* link = static_cast<NatsLink*>(closure);
  std::lock_guard lock(link->st_.mutex);
  link->st_.connected = false;
  link->closed_ = true;
  link->nudge();
}

void NatsLink::onSubscriptionDone(void* closure) {
  NatsLink* link = static_cast<NatsLink*>(closure);
  std::lock_guard lock(link->st_.mutex);
  --link->openSubscriptions_;
  link->nudge();
}

void NatsLink::run() {
  std::uint64_t seen = 0;
  std::unique_lock lock(st_.mutex);
  while (!st_.stopping && !refused_) {
    bool connected = st_.connected;
    if (std::exchange(lostSinceSeen_, false)) wasConnected_ = false;
    seen = wakeups_;
    lock.unlock();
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
    lock.lock();
    SteadyClock::time_point until = nextBeat_;
    if (!nc_) until = nextConnect_;
    else if (!st_.connected) until = SteadyClock::now() + std::chrono::seconds(1);
    else if (st_.waiting() > 0) until = std::min(until, SteadyClock::now() + kRetry);
    st_.changed.wait_until(lock, until, [&] { return st_.stopping || wakeups_ != seen; });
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
    std::lock_guard lock(st_.mutex);
    st_.notes.push_back("TEAM: POSITION " + st_.position +
                        " IS IN USE BY A LINKED POSITION OF THIS TEAM; THIS ONE STAYS OFFLINE. START IT AGAIN "
                        "WITH ANOTHER --position NAME.");
    st_.connected = false;
    return;
  }
  if (!beats_) {
    Closure* closure = &closures_.emplace_back(Closure{this, -1});
    if (!subscribe(&beats_, st_.names.beats(), onBeat, closure)) beats_ = nullptr;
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
  bool beatNow = false;
  {
    std::lock_guard lock(st_.mutex);
    std::swap(beatNow, beatNow_);
  }
  if (beatNow) beat(true);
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
  std::uint64_t readBefore = 0;  // before asking: more may come meanwhile
  {
    std::lock_guard lock(st_.mutex);
    readBefore = st_.lastSequence;
  }
  std::string why;
  StreamInfoPtr info = teamStream(nc_, js_, st_.names, true, &missing, &why);
  if (!info) {
    // No answer is no fault of the stream's: a lost link is told by the client.
    if (!why.empty()) streamFaultIs(why);
    return;
  }
  {
    // A refused event stays the fault until one goes.
    std::unique_lock lock(st_.mutex);
    bool mended = st_.streamFault == kNoJetStream || st_.waiting() == 0;
    lock.unlock();
    if (mended) streamFaultIs("");
  }
  bool again = !followed_;
  // A new leader may have lost the consumer with the old one.
  std::string leader = info->Cluster && info->Cluster->Leader ? info->Cluster->Leader : "";
  if (leader != leader_ && !leader_.empty()) again = true;
  leader_ = leader;
  {
    std::lock_guard lock(st_.mutex);
    // A stream that holds fewer than were read of it is another copy, or
    // the file of received QSOs says more than was read: read it anew.
    shorter_ = info->Created == st_.streamCreated && info->State.LastSeq < readBefore;
    if (info->Created != st_.streamCreated || shorter_) {
      again = true;
    } else if (info->State.LastSeq <= st_.lastSequence) {
      stalled_ = 0;
      if (!st_.caughtUp) {
        st_.caughtUp = true;
        nudge();
      }
    } else if (st_.lastSequence == lastWatched_ && ++stalled_ >= kStalledBeats) {
      again = true;
    } else if (st_.lastSequence != lastWatched_) {
      stalled_ = 0;
    }
    lastWatched_ = st_.lastSequence;
  }
  if (again) {
    stalled_ = 0;
    followed_ = follow(info.get());
  }
}

bool NatsLink::follow(const jsStreamInfo* info) {
  std::uint64_t from = 1;
  int generation = ++generation_;
  natsSubscription* old = nullptr;
  {
    std::lock_guard lock(st_.mutex);
    if (info->Created != st_.streamCreated || std::exchange(shorter_, false)) {
      st_.newStream(info->Created);
      setupTried_ = false;
    }
    from = st_.lastSequence + 1;
    if (info->State.LastSeq <= st_.lastSequence && !st_.caughtUp) {
      st_.caughtUp = true;
      nudge();
    }
    old = events_;
    events_ = nullptr;
  }
  if (old) {
    natsSubscription_Unsubscribe(old);
    natsSubscription_Destroy(old);
  }
  jsSubOptions options;
  jsSubOptions_Init(&options);
  options.Stream = st_.names.stream.c_str();
  options.Ordered = true;
  options.Config.DeliverPolicy = js_DeliverByStartSequence;
  options.Config.OptStartSeq = from;
  Closure* closure = &closures_.emplace_back(Closure{this, generation});
  natsSubscription* events = nullptr;
  jsErrCode error = static_cast<jsErrCode>(0);
  if (js_Subscribe(&events, js_, st_.names.kept().c_str(), onEvent, closure, nullptr, &options, &error) != NATS_OK)
    return false;
  natsSubscription_SetOnCompleteCB(events, onSubscriptionDone, this);
  std::lock_guard lock(st_.mutex);
  ++openSubscriptions_;
  events_ = events;
  return true;
}

// The first position on a stream gives the team its set-up; the server
// keeps only the first of several sent at once.
void NatsLink::publishSetup() {
  {
    std::lock_guard lock(st_.mutex);
    if (setupTried_ || !st_.caughtUp || st_.setupOnStream) return;
  }
  setupTried_ = true;
  TeamEvent setup;
  setup.kind = EventKind::setup;
  setup.position = st_.position;
  setup.setup = st_.ownSetup;
  std::string text = encodeEvent(setup);
  jsPubOptions options;
  jsPubOptions_Init(&options);
  options.ExpectNoMessage = true;
  options.MaxWait = kPublishWaitMs;
  jsPubAck* ack = nullptr;
  jsErrCode error = static_cast<jsErrCode>(0);
  natsStatus status =
      js_Publish(&ack, js_, st_.names.setup().c_str(), text.data(), static_cast<int>(text.size()), &options, &error);
  if (ack) jsPubAck_Destroy(ack);
  if (status != NATS_OK && error != JSStreamWrongLastSequenceErr) setupTried_ = false;
}

// One event of the outbox, in order, each only once the stream holds the
// one before: a position's events are on the stream in the order made.
bool NatsLink::sendNext() {
  TeamEvent event;
  {
    std::lock_guard lock(st_.mutex);
    if (st_.stopping || !st_.connected || !st_.caughtUp || st_.sent >= st_.outbox.size()) return false;
    event = st_.outbox[st_.sent];
  }
  std::string text = encodeEvent(event), id = eventId(event), subject = st_.names.eventsOf(event.position);
  jsPubOptions options;
  jsPubOptions_Init(&options);
  options.MsgId = id.c_str();
  options.MaxWait = kPublishWaitMs;
  jsPubAck* ack = nullptr;
  jsErrCode error = static_cast<jsErrCode>(0);
  natsStatus status =
      js_Publish(&ack, js_, subject.c_str(), text.data(), static_cast<int>(text.size()), &options, &error);
  if (ack) jsPubAck_Destroy(ack);
  if (status != NATS_OK) {
    // Refused by the server (its store full, say): its reason, until an event goes.
    if (error != 0) streamFaultIs(serverReason("THE SERVER REFUSES THE EVENT"));
    return false;
  }
  streamFaultIs("");
  ++sentSince_;
  std::lock_guard lock(st_.mutex);
  st_.onStream.insert({event.qso, event.revision});
  st_.passSent();
  nudge();
  return true;
}

// An own event the stream lacks, under a new message id: the old one
// may still be within the server's window of duplicates.
bool NatsLink::sendAgain() {
  TeamEvent event;
  {
    std::lock_guard lock(st_.mutex);
    if (st_.stopping || !st_.connected || !st_.caughtUp || st_.toResend.empty()) return false;
    event = st_.toResend.front();
  }
  std::string text = encodeEvent(event), subject = st_.names.eventsOf(event.position);
  std::string id = eventId(event) + "-" + std::to_string(st_.nonce) + "-" + std::to_string(++resends_);
  jsPubOptions options;
  jsPubOptions_Init(&options);
  options.MsgId = id.c_str();
  options.MaxWait = kPublishWaitMs;
  jsPubAck* ack = nullptr;
  jsErrCode error = static_cast<jsErrCode>(0);
  natsStatus status =
      js_Publish(&ack, js_, subject.c_str(), text.data(), static_cast<int>(text.size()), &options, &error);
  if (ack) jsPubAck_Destroy(ack);
  if (status != NATS_OK) return false;
  std::lock_guard lock(st_.mutex);
  if (!st_.toResend.empty() && st_.toResend.front() == event) st_.toResend.erase(st_.toResend.begin());
  st_.resent = true;
  nudge();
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
  if (js_GetStreamInfo(&info, js_, st_.names.stream.c_str(), &options, &error) != NATS_OK) return std::nullopt;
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
  options.Stream = st_.names.stream.c_str();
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
  {
    std::lock_guard lock(st_.mutex);
    if (!st_.beginReread(who)) return;
  }
  std::vector<std::string> messages;
  bool whole = readSubject(st_.names.eventsOf(who), &messages);
  std::lock_guard lock(st_.mutex);
  if (!whole) {
    st_.rereading.clear();
    st_.rereadMeanwhile.clear();
    return;
  }
  st_.reread(who, messages);
  nudge();
}

// The positions whose digests this one's view did not meet.
void NatsLink::rereadAsked() {
  std::set<std::string> asked;
  {
    std::lock_guard lock(st_.mutex);
    asked.swap(st_.toReread);
  }
  SteadyClock::time_point now = SteadyClock::now();
  for (const std::string& who : asked) {
    auto last = reread_.find(who);
    if (last != reread_.end() && now - last->second < kRereadAgain) {
      // Read a moment ago: once more later, for a digest on the stream is not heard again.
      std::lock_guard lock(st_.mutex);
      st_.toReread.insert(who);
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
  std::uint64_t read = 0;
  {
    std::lock_guard lock(st_.mutex);
    if (!st_.caughtUp || st_.waiting() > 0) return;
    read = st_.ownMessages;
  }
  std::optional<std::uint64_t> count = subjectCount(st_.names.eventsOf(st_.position));
  // Two counts alike in a row: not a message still on its way here.
  bool steady = count && count == ownCounted_;
  ownCounted_ = count;
  if (steady && *count != read) reread(st_.position);
}

// Once all of this position's log is on the stream, its digest goes there
// too, for the export to check what it reads against.
void NatsLink::publishDigest(bool now) {
  TeamEvent digest;
  std::int64_t stream = 0;
  {
    std::lock_guard lock(st_.mutex);
    if (!st_.connected || !st_.caughtUp || st_.waiting() > 0) return;
    digest.digest = st_.log.digestOf(st_.position);
    stream = st_.streamCreated;
    if (digestStream_ == stream && digest.digest == digestSent_ && !st_.resent) return;
  }
  if (!now && SteadyClock::now() < nextDigest_) return;
  digest.kind = EventKind::digest;
  digest.position = st_.position;
  std::string text = encodeEvent(digest), subject = st_.names.eventsOf(st_.position);
  jsPubOptions options;
  jsPubOptions_Init(&options);
  options.MaxWait = kPublishWaitMs;
  jsPubAck* ack = nullptr;
  jsErrCode error = static_cast<jsErrCode>(0);
  natsStatus status =
      js_Publish(&ack, js_, subject.c_str(), text.data(), static_cast<int>(text.size()), &options, &error);
  if (ack) jsPubAck_Destroy(ack);
  nextDigest_ = SteadyClock::now() + kDigestEvery;
  if (status != NATS_OK) return;
  digestSent_ = digest.digest;
  digestStream_ = stream;
  std::lock_guard lock(st_.mutex);
  st_.resent = false;
}

void NatsLink::beat(bool linked) {
  std::string text = beatText(linked);
  natsConnection_Publish(nc_, st_.names.beatOf(st_.position).c_str(), text.data(), static_cast<int>(text.size()));
}

void NatsLink::announce() {
  if (!toAnnounce_) return;
  std::lock_guard lock(st_.mutex);
  if (!st_.linked() || !st_.caughtUp || st_.waiting() > 0) return;
  std::string sent = std::to_string(sentSince_) + (sentSince_ == 1 ? " EVENT" : " EVENTS") + " SENT.";
  st_.notes.push_back(st_.everLinked ? "TEAM: LINK BACK. " + sent : "TEAM: LINKED TO " + st_.linkedTo + ". " + sent);
  st_.everLinked = true;
  toAnnounce_ = false;
}

void NatsLink::stop(std::chrono::milliseconds drain) {
  if (stopped_) return;
  stopped_ = true;
  if (started_) {
    std::unique_lock lock(st_.mutex);
    if (drain.count() > 0)
      st_.changed.wait_for(lock, drain, [this] { return !st_.connected || refused_ || st_.waiting() == 0; });
    st_.stopping = true;
    nudge();
    lock.unlock();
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
    std::unique_lock lock(st_.mutex);
    st_.changed.wait_for(lock, std::chrono::seconds(5), [this] { return closed_ && openSubscriptions_ <= 0; });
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
