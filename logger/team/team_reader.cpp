#include "team/team_reader.h"

#include <thread>

#include "contest/team_names.h"
#include "system/mutex.h"
#include "team/nats_support.h"

namespace qso::team {

namespace {

// How long the reader waits for a stream to reach it, at most, in the
// clock's steady time; its waits in real time are cut into slices so that
// it looks at that time again after each.
constexpr std::chrono::seconds kReadWait{30};
constexpr std::chrono::milliseconds kWaitSlice{50};

struct Reading {
  sys::Mutex mutex;
  sys::CondVar done;
  std::vector<StreamMessage> messages GUARDED_BY(mutex);
  std::uint64_t last = 0;  // the stream's last sequence when reading began; set before
  bool whole GUARDED_BY(mutex) = false;
};

void onMessage(natsConnection*, natsSubscription*, natsMsg* message, void* closure) {
  Reading* reading = static_cast<Reading*>(closure);
  jsMsgMetaData* meta = nullptr;
  if (natsMsg_GetMetaData(&meta, message) == NATS_OK) {
    StreamMessage m;
    m.sequence = meta->Sequence.Stream;
    m.subject = natsMsg_GetSubject(message);
    const char* data = natsMsg_GetData(message);
    if (data) m.data.assign(data, static_cast<std::size_t>(natsMsg_GetDataLength(message)));
    const char* id = nullptr;
    if (natsMsgHeader_Get(message, "Nats-Msg-Id", &id) == NATS_OK && id) m.messageId = id;
    sys::MutexLock lock(reading->mutex);
    if (!reading->whole && (reading->messages.empty() || m.sequence > reading->messages.back().sequence)) {
      reading->messages.push_back(std::move(m));
      if (reading->messages.back().sequence >= reading->last || meta->NumPending == 0) {
        reading->whole = true;
        reading->done.notifyAll();
      }
    }
    jsMsgMetaData_Destroy(meta);
  }
  natsMsg_Destroy(message);
}


}  // namespace

std::vector<StreamMessage> readStreamMessages(const TeamOptions& server, const std::string& contestName,
                                              std::string* error, const SteadyTime& steadyTime) {
  const SteadyTime steadyNow = steadyTime ? steadyTime : SteadyTime([] { return std::chrono::steady_clock::now(); });
  sys::SignalsBlocked held;  // the client's threads inherit the mask
  error->clear();
  NatsOptionsPtr options = clientOptions(server, "qsokeeper reader", error);
  if (!options) return {};
  natsConnection* connection = nullptr;
  natsStatus status = natsConnection_Connect(&connection, options.get());
  if (status != NATS_OK) {
    *error = whyNotConnected(status);
    return {};
  }
  jsCtx* js = nullptr;
  jsOptions jsWait;
  jsOptions_Init(&jsWait);
  jsWait.Wait = 2000;
  natsConnection_JetStream(&js, connection, &jsWait);
  TeamNames names = teamNamesFor(contestName);
  bool missing = false;
  std::string why;
  StreamInfoPtr info = teamStream(connection, js, names, false, &missing, &why);
  Reading reading;
  if (!info && why == kNoJetStream) {
    *error = "THE SERVER HAS NO JETSTREAM: START IT WITH -js (SEE THE README)";
  } else if (!info) {
    *error = missing ? "THE SERVER HAS NO STREAM OF THIS CONTEST" : "THE SERVER DOES NOT ANSWER FOR THE STREAM";
  } else if (info->State.LastSeq > 0 && info->State.Msgs > 0) {
    reading.last = info->State.LastSeq;
    jsSubOptions subscribe;
    jsSubOptions_Init(&subscribe);
    subscribe.Stream = names.stream.c_str();
    subscribe.Ordered = true;
    natsSubscription* subscription = nullptr;
    // A cluster choosing a new leader takes a moment to make a consumer.
    const auto deadline = steadyNow() + kReadWait;
    for (;;) {
      jsErrCode jsError = static_cast<jsErrCode>(0);
      if (js_Subscribe(&subscription, js, names.kept().c_str(), onMessage, &reading, nullptr, &subscribe, &jsError) ==
          NATS_OK)
        break;
      subscription = nullptr;
      if (steadyNow() >= deadline) break;
      std::this_thread::sleep_for(kWaitSlice);  // the server is not asked again at once
    }
    if (subscription) {
      sys::MutexLock lock(reading.mutex);
      auto whole = [&]() REQUIRES(reading.mutex) { return reading.whole; };
      while (!reading.done.waitFor(reading.mutex, kWaitSlice, whole)) {
        if (steadyNow() < deadline) continue;
        *error = "THE STREAM WAS NOT READ TO ITS END IN TIME";
        reading.whole = true;  // nothing more is taken
      }
      lock.unlock();
      natsSubscription_Unsubscribe(subscription);
      natsSubscription_Destroy(subscription);
    } else {
      *error = "THE STREAM CANNOT BE READ";
    }
  }
  jsCtx_Destroy(js);
  natsConnection_Close(connection);
  natsConnection_Destroy(connection);
  sys::MutexLock lock(reading.mutex);
  return std::move(reading.messages);
}

}  // namespace qso::team
