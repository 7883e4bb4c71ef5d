#include "merged/position_folders.h"

#include <map>

#include "contest/number_format.h"
#include "export_steps.h"
#include "export/rules_export.h"
#include "contest/file_names.h"
#include "contest/qso_record.h"
#include "contest/team_files.h"
#include "contest/team_log_read.h"
#include "contest/team_setup.h"
#include "export/formats/text_cleanup.h"

namespace qso {
namespace {

// What the run keeps of one folder once its lock is let go.
struct Folder {
  std::string path, position;
  team::TeamSetup setup;                     // its own
  std::optional<team::TeamSetup> teamSetup;  // the team's, as it last saw it on a server
  std::string teamSetupPosition;
};

// "../run1/" is RUN1.
std::string folderName(std::string path) {
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return upperCase(path.substr(path.find_last_of('/') + 1));
}

std::optional<std::string> positionAnswer(const std::string& text) {
  if (team::isPositionName(text)) return text;
  return std::nullopt;
}

// The name its outbox gives it, else its folder's, else the operator's.
std::string positionOf(Disk& disk, Questions& ask, const std::string& path) {
  std::string outbox;
  if (disk.readFile(kTeamOutboxFileName, &outbox).ok())
    if (std::vector<team::TeamEvent> events = team::parseOutbox(outbox); !events.empty())
      return events.front().position;
  if (std::string name = folderName(path); team::isPositionName(name)) return name;
  return ask.answer({"POSITION OF FOLDER " + path, "POSITION NAME OF FOLDER " + path + " (1 TO 8 LETTERS OR DIGITS)",
                     positionAnswer, "1 TO 8 LETTERS OR DIGITS, SUCH AS RUN1."});
}

std::optional<std::string> sheetOf(const LoggedQso& l, const ContestState& state) {
  if (l.sheet > 0) return state.bandName[l.sheet];
  for (int s = 1; s <= state.sheets(); ++s)
    if (trimmed(bandField(state.bandName[s])) == l.band) return state.bandName[s];
  return std::nullopt;
}

// Rules as a folder keeps them: by name, call and answers.
std::string rulesText(const std::optional<contest::ContestSetup>& setup) {
  if (!setup) return "WITHOUT RULES";
  std::string text = "THE " + setup->rules.name + " RULES FOR " + setup->station.call;
  for (const auto& [key, value] : setup->station.answers) text += ", " + upperCase(key) + " " + value;
  return text;
}

bool sameRules(const std::optional<contest::ContestSetup>& a, const std::optional<contest::ContestSetup>& b) {
  if (!a || !b) return !a && !b;
  return a->rules.text == b->rules.text && a->station.call == b->station.call &&
         a->station.answers == b->station.answers;
}

// One folder read under its lock into `read`; its fault, or empty.
std::string readFolder(Screen& screen, Questions& ask, Disk& disk, FolderLock& lock, bool first, Folder& folder,
                       FoldersRead& read) {
  const std::string& path = folder.path;
  LockResult locked = lock.take(LockKind::shared);
  if (locked.status == LockStatus::fault) return "FOLDER " + path + ": " + locked.fault;
  if (locked.status != LockStatus::taken)
    return "QSOKEEPER IS USING THE CONTEST IN FOLDER " + path + ". END IT WITH QRT, THEN START QSOEXPORT AGAIN.";
  if (disk.exists(kStateFileName) == DiskFault::notFound)
    return "FOLDER " + path + " HOLDS NO CONTEST: " + kStateFileName + " NOT FOUND.";
  const LoadedContest contest = loadContest(disk);
  if (!contest.fault.empty()) return "FOLDER " + path + ": " + contest.fault;
  const ContestState& state = contest.state;
  MergedLog& log = read.log;
  if (first) log.contestName = state.contestName;
  if (state.contestName != log.contestName)
    return "FOLDER " + path + " HOLDS THE CONTEST \"" + state.contestName + "\", NOT \"" + log.contestName + "\".";

  // A team's positions share the rules: one set up otherwise is refused.
  RulesOfLog rules = readRulesOfLog(disk);
  if (!rules.fault.empty()) return "FOLDER " + path + ": " + rules.fault;
  if (first) {
    log.rules = std::move(rules.setup);
    log.rulesSource = std::string(kContestRulesFileName) + " OF FOLDER " + path;
    read.firstPath = path;
  } else if (!sameRules(log.rules, rules.setup)) {
    return "FOLDERS " + read.firstPath + " AND " + path + " ARE NOT SET UP BY THE SAME RULES (" + rulesText(log.rules) +
           "; " + rulesText(rules.setup) + "): A TEAM'S POSITIONS SHARE THEIR RULES.";
  }

  folder.position = positionOf(disk, ask, path);
  folder.setup = team::setupOf(state);
  team::TeamLogRead seen = team::readTeamLog(disk);
  folder.teamSetup = seen.setup;
  folder.teamSetupPosition = seen.setupPosition;
  for (LoggedQso l : contest.logged.qsos) {
    l.position = folder.position;
    std::optional<std::string> sheet = sheetOf(l, state);
    log.qsos.push_back({std::move(l), std::move(sheet)});
  }
  for (ExportWarning w : contest.logged.warnings) {
    w.position = folder.position;
    log.warnings.push_back(std::move(w));
  }
  screen.line("POSITION " + folder.position + ", FOLDER " + path +
              ": QSOS:" + formatNumber(static_cast<int>(contest.logged.qsos.size())) +
              " DELETED:" + formatNumber(contest.logged.deleted));
  return "";
}

}  // namespace

FoldersRead readPositionFolders(Screen& screen, Questions& ask, const std::vector<std::string>& paths,
                                const FolderVisit& visit) {
  FoldersRead read;
  std::vector<Folder> folders;
  std::map<std::string, std::string> pathOf;  // by position
  for (const std::string& path : paths) {
    Folder folder;
    folder.path = path;
    visit(path, [&](Disk& disk, FolderLock& lock) {
      read.fault = readFolder(screen, ask, disk, lock, folders.empty(), folder, read);
    });
    if (!read.fault.empty()) return read;
    if (auto [at, added] = pathOf.emplace(folder.position, path); !added) {
      read.fault = "FOLDERS " + at->second + " AND " + path + " ARE BOTH POSITION " + folder.position + ".";
      return read;
    }
    folders.push_back(std::move(folder));
  }

  // The team's set-up: as a server gave it, else the first position's.
  MergedLog& log = read.log;
  for (const Folder& f : folders)
    if (f.teamSetup && !log.setup) {
      log.setup = f.teamSetup;
      log.setupPosition = f.teamSetupPosition;
    }
  if (!log.setup && !folders.empty()) {
    log.setup = folders.front().setup;
    log.setupPosition = folders.front().position;
  }
  for (const Folder& f : folders) {
    std::vector<std::string> lines = team::setupDifferences(*log.setup, log.setupPosition, f.setup);
    if (lines.empty()) continue;
    screen.line("POSITION " + f.position + ", FOLDER " + f.path + ":");
    for (const std::string& line : lines) screen.line(line);
  }
  return read;
}

void visitRealFolder(const std::string& path, const std::function<void(Disk&, FolderLock&)>& read) {
  RealDisk disk(path);
  FlockFolderLock lock(path);
  read(disk, lock);
}

}  // namespace qso
