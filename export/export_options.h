// qsoexport's command line, one table of options as qsokeeper's is.
// Without options it asks and writes what it always has; a part that has
// options of its own adds its rows to the table in export_options.cpp.
#pragma once

#include <string>
#include <vector>

#include "core/option_table.h"
#include "contest/team_options.h"

namespace qso {

struct ExportOptions {
  bool help = false;
  bool version = false;
  // The team's merged log: from its server, or from its positions' folders.
  team::TeamOptions team;            // no position: the export is none
  std::vector<std::string> folders;  // in the order given
  bool merged() const { return team.enabled() || !folders.empty(); }
};

struct ParsedExportOptions {
  ExportOptions options;
  std::string error;  // empty when the command line is good
};

// An option given on the command line wins over its variable.  The
// words after --folders, up to the next option, are its folders; the
// team's variables count only with --team, so that the export of one
// log stays as it is at a position whose environment names them.
ParsedExportOptions parseExportOptions(const std::vector<std::string>& arguments, const Environment& environment);

// The usage shown by --help and after a usage error.
std::string exportUsage();

}  // namespace qso
