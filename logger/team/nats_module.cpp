// The entry of team-nats.so.
#include "team/nats_module.h"
#include "team/team_reader.h"

namespace {

const qso::team::NatsModule module = {
    {{qso::moduleBuild()}, &qso::team::readStreamMessages},
    &qso::team::natsTeamLink,
};

}  // namespace

extern "C" __attribute__((visibility("default"))) const qso::ModuleHeader* qsokeeper_nats_module() {
  return &module.stream.header;
}
