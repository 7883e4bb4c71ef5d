#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "core/console.h"
#include "contest/disk.h"
#include "contest/file_names.h"
#include "contest/folder_lock.h"
#include "contest/rules_library.h"
#include "system/standard_descriptors.h"
#include "program_options.h"
#include "program_wiring.h"
#include "project_version.h"
#include "keyer/cwdaemon_keyer.h"
#include "keyer/sound_player.h"
#include "line_editor/editing_console.h"
#include "rig/hamlib_module.h"
#include "team/nats_module.h"

namespace {

// The printer: $QSOKEEPER_PRINTER, or the hard-copy file in the current folder.
std::string printerPath() {
  const char* path = std::getenv("QSOKEEPER_PRINTER");
  return path && *path ? path : qso::kHardCopyFileName;
}

// The free memory the dupe table may take; the capacity rule bounds the
// table by its 16-bit slot numbers anyway.
double freeMemoryBytes() {
  long pages = sysconf(_SC_AVPHYS_PAGES);
  long pageSize = sysconf(_SC_PAGESIZE);
  if (pages <= 0 || pageSize <= 0) return 1e9;
  return static_cast<double>(pages) * static_cast<double>(pageSize);
}

// A command line the program cannot take, as other tools say it.
constexpr int kUsageError = 2;

std::string knownList(const std::vector<std::string>& names) {
  std::string text;
  for (const std::string& name : names) text += "  " + name + "\n";
  return text;
}

// The rules --contest names, read before anything is asked; exits with the
// list for "list" (0) or a name that is none (2), and with the file and
// line for a rules file that does not read.
std::optional<int> chooseRules(const std::string& name, qso::ProgramParts& parts) {
  if (name.empty()) return std::nullopt;
  const char* own = std::getenv("QSOKEEPER_RULES");
  std::vector<std::string> folders = contest::rulesFolders(own && *own ? own : ".");
  std::vector<std::string> known = contest::knownContests(folders);
  std::string wanted = name;
  for (char& c : wanted) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  if (wanted == "LIST") {
    std::fputs(knownList(known).c_str(), stdout);
    return 0;
  }
  if (std::find(known.begin(), known.end(), wanted) == known.end()) {
    std::fprintf(stderr, "qsokeeper: --contest: no rules for %s. The contests known:\n%s", name.c_str(),
                 knownList(known).c_str());
    return kUsageError;
  }
  auto loaded = contest::loadRules(wanted, folders);
  if (const auto* error = std::get_if<contest::RulesError>(&loaded)) {
    std::fprintf(stderr, "qsokeeper: %s\n", error->text().c_str());
    return kUsageError;
  }
  parts.rules = std::get<contest::Rules>(std::move(loaded));
  return std::nullopt;
}

}  // namespace

int main(int argc, char** argv) {
  if (!sys::openStandardDescriptors(sys::ClosedStream::asEmpty)) return qso::kExitFault;
  qso::ParsedOptions parsed =
      qso::parseProgramOptions({argv + 1, argv + argc}, [](const char* name) { return std::getenv(name); });
  // A radio's address is read by hamlib's module: without it, that alone is said.
  if (!parsed.error.empty() && !qso::hamlibRefusal().empty()) {
    std::fprintf(stderr, "qsokeeper: %s\n", qso::hamlibRefusal().c_str());
    return kUsageError;
  }
  if (!parsed.error.empty()) {
    std::fprintf(stderr, "qsokeeper: %s\n%s", parsed.error.c_str(), qso::programUsage().c_str());
    return kUsageError;
  }
  if (parsed.options.help) {
    std::fputs(qso::programUsage().c_str(), stdout);
    return 0;
  }
  if (parsed.options.version) {
    std::printf("qsokeeper %s\n", kProjectVersion);
    return 0;
  }
  std::unique_ptr<qso::Radio> radio;
  qso::ProgramParts parts;
  if (std::optional<int> code = chooseRules(parsed.options.contest, parts)) return *code;
  if (parsed.options.radio) {
    std::string error;
    radio = qso::openHamlibRadio(*parsed.options.radio, parts.radioTiming.answerLimit, &error);
    if (!radio) {
      std::fprintf(stderr, "qsokeeper: %s\n", error.c_str());
      return kUsageError;
    }
    parts.radio = radio.get();
  }
  parts.team = parsed.options.team;
  std::unique_ptr<qso::keyer::Keyer> keyer;
  std::unique_ptr<qso::keyer::AplayPlayer> player;
  if (parsed.options.cwdaemon) {
    std::string error;
    keyer = qso::keyer::CwdaemonKeyer::create(*parsed.options.cwdaemon, &error);
    if (!keyer) {
      std::fprintf(stderr, "qsokeeper: --keyer: %s\n", error.c_str());
      return kUsageError;
    }
  }
  if (keyer || parsed.options.keyerOnRadio) {
    player = std::make_unique<qso::keyer::AplayPlayer>(parsed.options.keyerAudio);
    parts.keyer = keyer.get();
    parts.keyerOnRadio = parsed.options.keyerOnRadio;
    parts.soundPlayer = player.get();
    parts.stationCall = parsed.options.stationCall;
  }
  // The team's client must be there before anything is asked.
  if (std::string why; parts.team.enabled() && !qso::team::teamModuleOpens(&why)) {
    std::fprintf(stderr, "qsokeeper: %s\n", why.c_str());
    return kUsageError;
  }
  parts.scp = parsed.options.scp;
  parts.scp.everyCall = !isatty(STDIN_FILENO);
  // The team's token only from the environment, never from the command line.
  if (const char* token = std::getenv("QSOKEEPER_TEAM_TOKEN"); token && parts.team.enabled()) parts.team.token = token;
  qso::TerminalConsole::catchStopSignals();
  qso::TerminalConsole terminal;
  // With a keyer or the super check partial at a terminal, the prompt
  // reads the keys itself; piped input is read line by line as ever.
  std::unique_ptr<qso::editor::EditingConsole> editing;
  if ((player || parts.scp.enabled()) && isatty(STDIN_FILENO)) {
    editing = std::make_unique<qso::editor::EditingConsole>(STDIN_FILENO, STDOUT_FILENO);
    parts.lineEditor = editing.get();
  }
  qso::Console& console = editing ? static_cast<qso::Console&>(*editing) : terminal;
  qso::SystemClock clock;
  qso::FilePrinter printer(printerPath());
  qso::RealDisk disk;
  qso::FlockFolderLock lock;
  int code = qso::runQsokeeper(console, clock, printer, disk, lock, freeMemoryBytes(),
                               &qso::TerminalConsole::stopSignalled, parts);
  // Give the terminal its own colours back.
  if (isatty(STDOUT_FILENO)) console.write("\x1b[0m");
  return code;
}
