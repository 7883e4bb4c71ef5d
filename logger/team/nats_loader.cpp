// The logger's side of team-nats.so: team_link.h's function, opening the
// module on its first call.  A program checks teamModuleOpens() before a
// team is asked of it, so it never meets a missing module unwarned; if it
// does, it says why as a failure of its own.
#include "team/nats_module.h"

namespace qso::team {
namespace {

const NatsModule* nats(std::string* why) {
  // The stream's part is the table's first member.
  return reinterpret_cast<const NatsModule*>(teamModule(why));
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

std::unique_ptr<TeamLink> natsTeamLink(TeamState& state, const TeamOptions& options) {
  std::string why;
  const NatsModule* module = nats(&why);
  return module ? module->link(state, options) : std::make_unique<MissingLink>(why);
}

}  // namespace qso::team
