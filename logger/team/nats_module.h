// The team's NATS code is a module of its own (team-nats.so), opened when
// --team (or a merged log from a server or from folders) asks for it: the
// functions of team_link.h and team_reader.h reach it through this table.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "contest/disk.h"
#include "module/loaded_module.h"
#include "team/team_link.h"
#include "team/team_reader.h"

namespace qso::team {

struct NatsModule {
  ModuleHeader header;
  std::unique_ptr<TeamLink> (*link)(TeamState& state, const TeamOptions& options);
  std::vector<StreamMessage> (*readStreamMessages)(const TeamOptions& server, const std::string& contestName,
                                                   std::string* error, Clock& clock);
  TeamLogRead (*readServerLog)(const TeamOptions& server, const std::string& contestName, Clock& clock);
  TeamLogRead (*readFolderLog)(Disk& disk);
};

inline constexpr const char* kNatsModuleFile = "team-nats.so";
inline constexpr const char* kNatsModuleEntry = "qsokeeper_nats_module";

// Opens the module; false, with the refusal in `why` (naming what is
// missing and what to install), when it cannot be.  A program asks this
// before anything else when its options name a team.
bool teamModuleOpens(std::string* why);

}  // namespace qso::team
