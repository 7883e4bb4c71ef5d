#include "export_options.h"

#include <string_view>

namespace qso {
namespace {

constexpr const char* kCredentialsVariable = "QSOKEEPER_TEAM_CREDENTIALS";
constexpr const char* kCaVariable = "QSOKEEPER_TEAM_CA";
constexpr const char* kTokenVariable = "QSOKEEPER_TEAM_TOKEN";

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
      // --- the team (team/) ---
      {"--team", "URL", nullptr,
       "write the whole team's log from its NATS server at URL: nats:// or tls://HOST:4222, several joined by commas",
       [](ExportOptions& o, const std::string& url) {
         o.team.url = url;
         return team::checkTeamUrl(url);
       }},
      {"--folders", "DIR...", nullptr,
       "write the whole team's log from the folders of all its positions, for a team that had no server",
       [](ExportOptions& o, const std::string& folder) {
         if (folder.empty()) return std::string("--folders needs DIR...");
         o.folders.push_back(folder);
         return std::string();
       }},
      {"--team-credentials", "FILE", kCredentialsVariable,
       "with --team: the server's NATS credentials file; a token goes in QSOKEEPER_TEAM_TOKEN",
       [](ExportOptions& o, const std::string& file) {
         o.team.credentialsFile = file;
         return std::string();
       }},
      {"--team-ca", "FILE", kCaVariable, "with --team: the certificates to trust for a tls:// server",
       [](ExportOptions& o, const std::string& file) {
         o.team.caFile = file;
         return std::string();
       }},
      // --- end of the team ---
  };
  return rows;
}

bool startsOption(const std::string& word) { return word.rfind("--", 0) == 0; }

// "--folders A B" as "--folders=A --folders=B", so that the table takes
// each; false when no folder follows.
bool spreadFolders(const std::vector<std::string>& arguments, std::vector<std::string>* spread) {
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    if (arguments[i] != "--folders") {
      spread->push_back(arguments[i]);
      continue;
    }
    std::size_t first = i + 1;
    while (i + 1 < arguments.size() && !startsOption(arguments[i + 1]))
      spread->push_back("--folders=" + arguments[++i]);
    if (i + 1 == first) return false;
  }
  return true;
}

}  // namespace

ParsedExportOptions parseExportOptions(const std::vector<std::string>& arguments, const Environment& environment) {
  ParsedExportOptions parsed;
  std::vector<std::string> spread;
  if (!spreadFolders(arguments, &spread)) {
    parsed.error = "--folders needs DIR...";
    return parsed;
  }
  bool team = false;
  for (const std::string& word : spread) team = team || word == "--team" || word.rfind("--team=", 0) == 0;
  Environment teamOnly = [&environment, team](const char* name) -> const char* {
    std::string_view variable(name);
    if (!team && (variable == kCredentialsVariable || variable == kCaVariable)) return nullptr;
    return environment(name);
  };
  ExportOptions& o = parsed.options;
  parsed.error = parseOptionTable(optionRows(), spread, teamOnly, o);
  if (!parsed.error.empty()) return parsed;
  if (o.team.enabled() && !o.folders.empty()) {
    parsed.error = "--team and --folders are two sources of the team's log: give one";
  } else if (!o.team.enabled() && (!o.team.credentialsFile.empty() || !o.team.caFile.empty())) {
    parsed.error = "--team-credentials and --team-ca need --team URL";
  } else if (o.team.enabled()) {
    // The token only from the environment, never from the command line.
    if (const char* token = environment(kTokenVariable); token && *token) o.team.token = token;
  }
  return parsed;
}

std::string exportUsage() {
  return "Usage: qsoexport [OPTION]...\n"
         "Writes the contest in the current folder, once QRT has ended it, as a Cabrillo\n"
         "log (NAME.LOG) and an ADIF file (NAME.ADI). What the logger's files do not\n"
         "hold is asked on the screen and kept in QSOEXPORT.TXT for the next run.\n"
         "With --team or --folders it writes the whole team's log instead, every\n"
         "position's QSOs in one, into the current folder, its answers kept there too.\n"
         "\n"
         "Options:\n" +
         optionList(optionRows()) +
         "\n"
         "Environment:\n"
         "  QSOKEEPER_TEAM_TOKEN      with --team: the server's token\n"
         "\n"
         "The manual: man qsoexport\n";
}

}  // namespace qso
