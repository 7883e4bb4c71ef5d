#include "contest/team_stream.h"

namespace qso::team {

namespace {

class ServerStream : public TeamEventStream {
 public:
  ServerStream(const TeamOptions& server, SteadyTime steadyNow) : server_(server), steadyNow_(std::move(steadyNow)) {}
  std::vector<StreamMessage> messages(const std::string& contestName, std::string* error) override {
    const TeamStreamModule* module = teamModule(error);
    return module ? module->readStreamMessages(server_, contestName, error, steadyNow_) : std::vector<StreamMessage>{};
  }

 private:
  TeamOptions server_;
  SteadyTime steadyNow_;
};

}  // namespace

const TeamStreamModule* teamModule(std::string* why) {
  // The header is the table's first member.
  return reinterpret_cast<const TeamStreamModule*>(openModule(
      kNatsModuleFile, kNatsModuleEntry, "the team", "the NATS client's library", QSOKEEPER_NATS_PACKAGE, why));
}

bool teamModuleOpens(std::string* why) { return teamModule(why) != nullptr; }

std::unique_ptr<TeamEventStream> serverStream(const TeamOptions& server, SteadyTime steadyNow) {
  return std::make_unique<ServerStream>(server, std::move(steadyNow));
}

}  // namespace qso::team
