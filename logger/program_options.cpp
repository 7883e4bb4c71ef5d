#include "program_options.h"

namespace qso {
namespace {

const std::vector<OptionRow<ProgramOptions>>& optionRows() {
  static const std::vector<OptionRow<ProgramOptions>> rows = {
      {"--help", nullptr, nullptr, "show this help and end",
       [](ProgramOptions& o, const std::string&) {
         o.help = true;
         return std::string();
       }},
      {"--version", nullptr, nullptr, "show the version and end",
       [](ProgramOptions& o, const std::string&) {
         o.version = true;
         return std::string();
       }},
  };
  return rows;
}

}  // namespace

ParsedOptions parseProgramOptions(const std::vector<std::string>& arguments, const Environment& environment) {
  ParsedOptions parsed;
  parsed.error = parseOptionTable(optionRows(), arguments, environment, parsed.options);
  return parsed;
}

std::string programUsage() {
  return "Usage: qsokeeper [OPTION]...\n"
         "The contest logger. Start it in the contest's folder: it keeps the contest's\n"
         "files there, and everything else is asked on the screen.\n"
         "\n"
         "Options:\n" +
         optionList(optionRows()) +
         "\n"
         "Environment:\n"
         "  QSOKEEPER_PRINTER         where the hard copy goes: a printer device or a\n"
         "                            file (the file HARDCOPY in the folder when unset)\n"
         "\n"
         "The manual: man qsokeeper\n";
}

}  // namespace qso
