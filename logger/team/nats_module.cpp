// The entry of team-nats.so.
#include "team/nats_module.h"

namespace {

using qso::team::TeamLogRead;

const qso::team::NatsModule module = {
    {qso::moduleBuild()},
    &qso::team::natsTeamLink,
    static_cast<std::vector<qso::team::StreamMessage> (*)(const qso::team::TeamOptions&, const std::string&,
                                                          std::string*, qso::Clock&)>(&qso::team::readStreamMessages),
    static_cast<TeamLogRead (*)(const qso::team::TeamOptions&, const std::string&, qso::Clock&)>(
        &qso::team::readTeamLog),
    static_cast<TeamLogRead (*)(qso::Disk&)>(&qso::team::readTeamLog),
};

}  // namespace

extern "C" __attribute__((visibility("default"))) const qso::ModuleHeader* qsokeeper_nats_module() {
  return &module.header;
}
