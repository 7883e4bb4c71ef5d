#include "program_options.h"

#include <sys/stat.h>

#include <cctype>
#include <cerrno>
#include <string_view>

namespace qso {
namespace {

constexpr const char* kRigVariable = "QSOKEEPER_RIG";

// A whole number from 1 to `most`, else 0.
int wholeNumber(const std::string& text, int most) {
  if (text.empty() || text.size() > 9) return 0;
  for (char c : text)
    if (!std::isdigit(static_cast<unsigned char>(c))) return 0;
  int value = std::stoi(text);
  return value <= most ? value : 0;
}

// One radio only, named by the command line; the rigctld of the
// environment only when the command line names none.
std::string settleRadio(ProgramOptions& o) {
  if (o.rigModel == 0) {
    if (!o.rigDevice.empty()) return "--rig-device needs --rig-model";
    if (o.rigSpeed != 0) return "--rig-speed needs --rig-model";
    return "";
  }
  if (o.radio) return "--rig and --rig-model name two radios: give one";
  o.radio = RadioAddress{o.rigModel, o.rigDevice, o.rigSpeed};
  // A device path (a host:port has no slash) that is not there is a typing
  // fault, said before anything is asked; one that goes later is RIG's.
  struct stat device;
  if (o.rigDevice.find('/') != std::string::npos && ::stat(o.rigDevice.c_str(), &device) != 0 && errno == ENOENT)
    return "--rig-device: no such device " + o.rigDevice;
  return "";
}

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
      // The radio (rig/): through hamlib, so that the sheet and mode follow it.
      {"--rig", "HOST[:PORT]", kRigVariable, "follow the radio through rigctld at HOST, port 4532 when not given",
       [](ProgramOptions& o, const std::string& value) {
         std::string error;
         o.radio = rigctldAddress(value, &error);
         return error.empty() ? error : "--rig: " + error;
       }},
      {"--rig-model", "N", nullptr, "follow the radio that hamlib opens as model N (rigctl -l lists them)",
       [](ProgramOptions& o, const std::string& value) {
         o.rigModel = wholeNumber(value, 999999);
         return o.rigModel != 0 ? std::string() : "--rig-model needs a model number (rigctl -l lists them)";
       }},
      {"--rig-device", "PATH", nullptr, "the port of the --rig-model radio (e.g. /dev/ttyUSB0)",
       [](ProgramOptions& o, const std::string& value) {
         o.rigDevice = value;
         return value.empty() ? "--rig-device needs a path" : std::string();
       }},
      {"--rig-speed", "BAUD", nullptr, "the serial speed of the --rig-model radio",
       [](ProgramOptions& o, const std::string& value) {
         o.rigSpeed = wholeNumber(value, 10'000'000);
         return o.rigSpeed != 0 ? std::string() : "--rig-speed needs a speed in baud";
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
      // --- super check partial and call history (logger/scp) ---
      {"--scp", "[FILE]", "QSOKEEPER_SCP",
       "show the calls of the master list and of the log that hold the call typed; FILE, else MASTER.SCP in the "
       "folder, else the one of hamradio-files",
       [](ProgramOptions& o, const std::string& file) {
         o.scp.scp = true;
         // The variable set to "1", "yes" or "on" turns it on with the usual file.
         o.scp.masterFile = file == "1" || file == "yes" || file == "on" ? std::string() : file;
         return std::string();
       }},
      {"--call-history", "FILE", "QSOKEEPER_CALL_HISTORY", "show the exchange each call sent before, from FILE",
       [](ProgramOptions& o, const std::string& file) {
         o.scp.historyFile = file;
         return file.empty() ? "--call-history needs a file" : std::string();
       }},
      // --- end of super check partial ---
  };
  return rows;
}

}  // namespace

// "--scp" with no file after it stands as "--scp=" for the table, whose
// options with an argument always take one.
std::vector<std::string> withScpFile(std::vector<std::string> arguments) {
  for (std::size_t i = 0; i < arguments.size(); ++i)
    if (arguments[i] == "--scp" && (i + 1 == arguments.size() || arguments[i + 1].rfind("-", 0) == 0))
      arguments[i] = "--scp=";
  return arguments;
}

ParsedOptions parseProgramOptions(const std::vector<std::string>& rawArguments, const Environment& environment) {
  std::vector<std::string> arguments = withScpFile(rawArguments);
  ParsedOptions parsed;
  // The radio's variable waits until the command line is settled: it gives
  // way to a radio opened directly as well as to --rig.
  Environment withoutRig = [&environment](const char* name) {
    return std::string_view(name) == kRigVariable ? nullptr : environment(name);
  };
  parsed.error = parseOptionTable(optionRows(), arguments, withoutRig, parsed.options);
  if (parsed.error.empty()) parsed.error = settleRadio(parsed.options);
  const char* rig = environment(kRigVariable);
  if (parsed.error.empty() && !parsed.options.radio && rig && *rig) {
    for (const OptionRow<ProgramOptions>& row : optionRows())
      if (row.variable && std::string_view(row.variable) == kRigVariable) parsed.error = row.take(parsed.options, rig);
    if (!parsed.error.empty()) parsed.error += std::string(" (from ") + kRigVariable + ")";
  }
  if (parsed.error.empty()) parsed.error = team::checkTeamOptions(parsed.options.team);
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
         "  QSOKEEPER_RIG             the rigctld to follow, as --rig names it, when the\n"
         "                            command line names no radio\n"
         "  QSOKEEPER_TEAM            the team's server, as --team names it\n"
         "  QSOKEEPER_POSITION        this position's name, as --position gives it\n"
         "  QSOKEEPER_TEAM_CREDENTIALS\n"
         "                            the server's credentials file (--team-credentials)\n"
         "  QSOKEEPER_TEAM_TOKEN      the server's token, with --team; never given on\n"
         "                            the command line\n"
         "  QSOKEEPER_TEAM_CA         the certificates to trust (--team-ca)\n"
         "An option on the command line wins over its variable.\n"
         "\n"
         "The manual: man qsokeeper\n";
}

}  // namespace qso
