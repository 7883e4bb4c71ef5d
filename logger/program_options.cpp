#include "program_options.h"

#include <string_view>

namespace qso {
namespace {

struct OptionRow {
  const char* name;      // "--help"
  const char* argument;  // "HOST[:PORT]", or nullptr for a flag
  const char* variable;  // the environment variable that stands for it, or nullptr
  const char* help;
  // Takes the option's value (empty for a flag); an error text refuses it.
  std::function<std::string(ProgramOptions&, const std::string&)> take;
};

const std::vector<OptionRow>& optionRows() {
  static const std::vector<OptionRow> rows = {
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
      // --- the team (logger/team) ---
      {"--team", "URL", "QSOKEEPER_TEAM",
       "join the contest's team on the NATS server at URL: nats:// or tls://HOST:4222, several joined by commas",
       [](ProgramOptions& o, const std::string& url) {
         o.team.url = url;
         return team::checkTeamUrl(url);
       }},
      {"--position", "NAME", "QSOKEEPER_POSITION", "this position's name in the team, 1 to 8 letters or digits",
       [](ProgramOptions& o, const std::string& name) { return team::takePositionName(name, &o.team.position); }},
      {"--team-credentials", "FILE", "QSOKEEPER_TEAM_CREDENTIALS",
       "the server's NATS credentials file; a token goes in QSOKEEPER_TEAM_TOKEN",
       [](ProgramOptions& o, const std::string& file) {
         o.team.credentialsFile = file;
         return std::string();
       }},
      {"--team-ca", "FILE", "QSOKEEPER_TEAM_CA", "the certificates to trust for a tls:// server",
       [](ProgramOptions& o, const std::string& file) {
         o.team.caFile = file;
         return std::string();
       }},
      // --- end of the team ---
  };
  return rows;
}

const OptionRow* rowNamed(std::string_view name) {
  for (const OptionRow& row : optionRows())
    if (name == row.name) return &row;
  return nullptr;
}

}  // namespace

ParsedOptions parseProgramOptions(const std::vector<std::string>& arguments, const Environment& environment) {
  ParsedOptions parsed;
  std::vector<const OptionRow*> given;
  for (std::size_t i = 0; i < arguments.size() && parsed.error.empty(); ++i) {
    std::string word = arguments[i], value;
    if (std::size_t equals = word.find('='); word.rfind("--", 0) == 0 && equals != std::string::npos) {
      value = word.substr(equals + 1);
      word.resize(equals);
    }
    const OptionRow* row = rowNamed(word);
    if (!row) {
      parsed.error = "unknown option " + arguments[i];
      break;
    }
    if (row->argument && value.empty() && arguments[i].find('=') == std::string::npos) {
      if (i + 1 == arguments.size()) {
        parsed.error = word + " needs " + row->argument;
        break;
      }
      value = arguments[++i];
    } else if (!row->argument && arguments[i].find('=') != std::string::npos) {
      parsed.error = word + " takes no value";
      break;
    }
    parsed.error = row->take(parsed.options, value);
    given.push_back(row);
  }
  if (!parsed.error.empty()) return parsed;
  for (const OptionRow& row : optionRows()) {
    if (!row.variable) continue;
    bool onTheLine = false;
    for (const OptionRow* g : given) onTheLine = onTheLine || g == &row;
    const char* value = environment(row.variable);
    if (onTheLine || !value || !*value) continue;
    parsed.error = row.take(parsed.options, value);
    if (!parsed.error.empty()) parsed.error += std::string(" (from ") + row.variable + ")";
    if (!parsed.error.empty()) break;
  }
  if (parsed.error.empty()) parsed.error = team::checkTeamOptions(parsed.options.team);
  return parsed;
}

std::string programUsage() {
  std::string usage =
      "Usage: qsokeeper [OPTION]...\n"
      "The contest logger: run it in the contest's folder; everything else is asked on the screen.\n"
      "\n"
      "Options:\n";
  for (const OptionRow& row : optionRows()) {
    std::string left = std::string("  ") + row.name + (row.argument ? std::string(" ") + row.argument : "");
    if (left.size() < 30) left.resize(30, ' ');
    else left += "\n" + std::string(30, ' ');
    usage += left + row.help + (row.variable ? std::string(" (or ") + row.variable + ")" : "") + "\n";
  }
  return usage;
}

}  // namespace qso
