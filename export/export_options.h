// qsoexport's command line, one table of options as qsokeeper's is.
// Without options it asks and writes what it always has; a part that has
// options of its own adds its rows to the table in export_options.cpp.
#pragma once

#include <string>
#include <vector>

#include "core/option_table.h"

namespace qso {

struct ExportOptions {
  bool help = false;
  bool version = false;
};

struct ParsedExportOptions {
  ExportOptions options;
  std::string error;  // empty when the command line is good
};

// An option given on the command line wins over its variable.
ParsedExportOptions parseExportOptions(const std::vector<std::string>& arguments, const Environment& environment);

// The usage shown by --help and after a usage error.
std::string exportUsage();

}  // namespace qso
