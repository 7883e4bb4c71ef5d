// What the link and the reader share of the NATS C client: the client's
// options from the team's, the words for its faults, the team's stream.
#pragma once

#include <nats/nats.h>
#include <signal.h>

#include <memory>
#include <string>

#include "system/signals_blocked.h"
#include "contest/team_names.h"
#include "contest/team_options.h"

namespace qso::team {

struct NatsOptionsDeleter {
  void operator()(natsOptions* options) const { natsOptions_Destroy(options); }
};
using NatsOptionsPtr = std::unique_ptr<natsOptions, NatsOptionsDeleter>;
struct StreamInfoDeleter {
  void operator()(jsStreamInfo* info) const { jsStreamInfo_Destroy(info); }
};
using StreamInfoPtr = std::unique_ptr<jsStreamInfo, StreamInfoDeleter>;

// The client's options for `options`, named `clientName`; none, with the
// reason in `why`, when the credentials or certificates cannot be read.
NatsOptionsPtr clientOptions(const TeamOptions& options, const std::string& clientName, std::string* why);

// Why a connection failed, in the screen's words (never naming a secret).
std::string whyNotConnected(natsStatus status);

// The stream's information; none when it cannot be had now.  `create`
// makes a missing stream, kept on up to three servers of a cluster.
// `why`, when given, says why the stream could not be had (empty when the
// server did not answer).
StreamInfoPtr teamStream(natsConnection* connection, jsCtx* js, const TeamNames& names, bool create, bool* missing,
                         std::string* why = nullptr);

// kNoJetStream when the server has no JetStream to keep the team's events;
// empty when it has, or cannot tell now.
inline constexpr const char* kNoJetStream = "THE SERVER HAS NO JETSTREAM";
std::string jetStreamFault(jsCtx* js);
// The reason the server gave for the last refusal of this thread's call,
// in the screen's words; `fallback` when it gave none.
std::string serverReason(const std::string& fallback);


}  // namespace qso::team
