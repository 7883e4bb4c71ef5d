#include <atomic>
#include <list>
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
};

TeamLink::Started NatsLink::start(std::chrono::milliseconds replay) {
  SignalsHeldBack held;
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
    auto now = SteadyClock::now();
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
  announce();
}

// The stream as the server has it: followed from where this position
// read last, from its start when it is another stream, and again when
// reading stalls while it holds more.
void NatsLink::watch() {
  bool missing = false;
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
    if (info->Created != st_.streamCreated) {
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
    if (info->Created != st_.streamCreated) {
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
