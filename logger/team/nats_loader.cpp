// The programs' side of team-nats.so: team_link.h's and team_reader.h's
// functions, each opening the module on its first call.  A program checks
// teamModuleOpens() before a team is asked of it, so none of them meets a
// missing module unwarned; if one does, it says why as a failure of its own.
#include "team/nats_module.h"

namespace qso::team {
namespace {

const NatsModule* nats(std::string* why) {
  // The header is the table's first member.
  return reinterpret_cast<const NatsModule*>(
      openModule(kNatsModuleFile, kNatsModuleEntry, "the team", "the NATS client's library", QSOKEEPER_NATS_PACKAGE,
                 why));
}

// A link that cannot be made: offline, saying why.
class MissingLink : public TeamLink {
 public:
  explicit MissingLink(std::string why) : why_(std::move(why)) {}
  Started start(std::chrono::milliseconds) override { return {Outcome::offline, why_}; }
  void wake() override {}
  void stop(std::chrono::milliseconds) override {}

 private:
  std::string why_;
};

}  // namespace

bool teamModuleOpens(std::string* why) { return nats(why) != nullptr; }

std::unique_ptr<TeamLink> natsTeamLink(TeamState& state, const TeamOptions& options) {
  std::string why;
  const NatsModule* module = nats(&why);
  return module ? module->link(state, options) : std::make_unique<MissingLink>(why);
}

std::vector<StreamMessage> readStreamMessages(const TeamOptions& server, const std::string& contestName,
                                              std::string* error, Clock& clock) {
  const NatsModule* module = nats(error);
  return module ? module->readStreamMessages(server, contestName, error, clock) : std::vector<StreamMessage>{};
}

std::vector<StreamMessage> readStreamMessages(const TeamOptions& server, const std::string& contestName,
                                              std::string* error) {
  SystemClock clock;
  return readStreamMessages(server, contestName, error, clock);
}

TeamLogRead readTeamLog(const TeamOptions& server, const std::string& contestName, Clock& clock) {
  TeamLogRead read;
  const NatsModule* module = nats(&read.error);
  return module ? module->readServerLog(server, contestName, clock) : read;
}

TeamLogRead readTeamLog(const TeamOptions& server, const std::string& contestName) {
  SystemClock clock;
  return readTeamLog(server, contestName, clock);
}

TeamLogRead readTeamLog(Disk& disk) {
  TeamLogRead read;
  const NatsModule* module = nats(&read.error);
  return module ? module->readFolderLog(disk) : read;
}

}  // namespace qso::team
