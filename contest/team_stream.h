// The team's events as its server keeps them: a stream of messages, read
// to its end.  Both programs read it (a position when it re-reads a
// subject, the export for a team's log); its reading over NATS is in the
// team's module (team-nats.so), opened only when a team is asked for.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "contest/team_options.h"
#include "module/loaded_module.h"

namespace qso::team {

// One message of the stream as the server keeps it.
struct StreamMessage {
  std::uint64_t sequence = 0;
  std::string subject, data, messageId;
};

class TeamEventStream {
 public:
  virtual ~TeamEventStream() = default;
  // Every message of the stream of contest `contestName` (the name as the
  // positions' set-up has it), in order; `error` says why not all.
  virtual std::vector<StreamMessage> messages(const std::string& contestName, std::string* error) = 0;
};

// The steady time a reader's deadlines go by: the contest clock's
// (a test's moves by hand); empty, the system's.
using SteadyTime = std::function<std::chrono::steady_clock::time_point()>;

// What both programs ask of the team's module: the first members of its
// table, after the header that refuses a module of another build.
struct TeamStreamModule {
  ModuleHeader header;
  std::vector<StreamMessage> (*readStreamMessages)(const TeamOptions& server, const std::string& contestName,
                                                   std::string* error, const SteadyTime& steadyNow);
};

inline constexpr const char* kNatsModuleFile = "team-nats.so";
inline constexpr const char* kNatsModuleEntry = "qsokeeper_nats_module";

// Opens the module once; null, with the refusal in `why` (naming what is
// missing and what to install), when it cannot be.
const TeamStreamModule* teamModule(std::string* why);
// A program asks this before anything else when its options name a team.
bool teamModuleOpens(std::string* why);

// The team's stream on `server`, read through the module; when the module
// cannot be opened it reads nothing and says why.
std::unique_ptr<TeamEventStream> serverStream(const TeamOptions& server, SteadyTime steadyNow = {});

}  // namespace qso::team
