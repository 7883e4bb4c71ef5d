// qsokeeper's command line.  Without options nothing is asked or shown
// differently; each part that has options of its own (the radio, the
// team) adds its rows to the table in program_options.cpp.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "core/option_table.h"
#include "rig/hamlib_radio.h"
#include "contest/team_options.h"
#include "scp/scp_part.h"

namespace qso {

struct ProgramOptions {
  bool help = false;
  bool version = false;
  // The radio the sheet and mode follow: a rigctld (--rig), or a radio
  // hamlib opens itself (--rig-model, --rig-device, --rig-speed).
  std::optional<RadioAddress> radio;
  int rigModel = 0;
  std::string rigDevice;
  int rigSpeed = 0;
  team::TeamOptions team;  // --team, --position and what the server asks for
  scp::ScpOptions scp;     // --scp [FILE], --call-history FILE
};

struct ParsedOptions {
  ProgramOptions options;
  std::string error;  // empty when the command line is good
};

// An option given on the command line wins over its variable.
ParsedOptions parseProgramOptions(const std::vector<std::string>& arguments, const Environment& environment);

// The usage shown by --help and after a usage error.
std::string programUsage();

}  // namespace qso
