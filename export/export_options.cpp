#include "export_options.h"

namespace qso {
namespace {

const std::vector<OptionRow<ExportOptions>>& optionRows() {
  static const std::vector<OptionRow<ExportOptions>> rows = {
      {"--help", nullptr, nullptr, "show this help and end",
       [](ExportOptions& o, const std::string&) {
         o.help = true;
         return std::string();
       }},
      {"--version", nullptr, nullptr, "show the version and end",
       [](ExportOptions& o, const std::string&) {
         o.version = true;
         return std::string();
       }},
  };
  return rows;
}

}  // namespace

ParsedExportOptions parseExportOptions(const std::vector<std::string>& arguments, const Environment& environment) {
  ParsedExportOptions parsed;
  parsed.error = parseOptionTable(optionRows(), arguments, environment, parsed.options);
  return parsed;
}

std::string exportUsage() {
  return "Usage: qsoexport [OPTION]...\n"
         "Writes the contest in the current folder, once QRT has ended it, as a Cabrillo\n"
         "log (NAME.LOG) and an ADIF file (NAME.ADI). What the logger's files do not\n"
         "hold is asked on the screen and kept in QSOEXPORT.TXT for the next run.\n"
         "\n"
         "Options:\n" +
         optionList(optionRows()) +
         "\n"
         "The manual: man qsoexport\n";
}

}  // namespace qso
