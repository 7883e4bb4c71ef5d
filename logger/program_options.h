// qsokeeper's command line.  Without options nothing is asked or shown
// differently; each part that has options of its own (the radio, the
// team) adds its rows to the table in program_options.cpp.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "team/team_options.h"

namespace qso {

struct ProgramOptions {
  bool help = false;
  bool version = false;
  team::TeamOptions team;  // --team, --position and what the server asks for
};

struct ParsedOptions {
  ProgramOptions options;
  std::string error;  // empty when the command line is good
};

// `environment` gives a variable's value, or nullptr when it is not set;
// an option given on the command line wins over its variable.
using Environment = std::function<const char*(const char*)>;

ParsedOptions parseProgramOptions(const std::vector<std::string>& arguments, const Environment& environment);

// The usage shown by --help and after a usage error.
std::string programUsage();

}  // namespace qso
