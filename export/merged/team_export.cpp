#include "merged/team_export.h"

#include <cmath>
#include <cstdlib>
#include <map>
#include <set>

#include "export/formats/adif_country.h"
#include "contest/number_format.h"
#include "export/formats/adif_log.h"
#include "export/formats/cabrillo_log.h"
#include "export_steps.h"
#include "contest/file_names.h"
#include "export/questions/header_questions.h"
#include "merged/server_log.h"
#include "contest/rules_library.h"
#include "export/formats/text_cleanup.h"
#include "export/rules_export.h"

namespace qso {
namespace {

constexpr const char* kTitle = "QSOEXPORT: THE TEAM'S LOG AS CABRILLO AND ADIF";

ExportAnswers readAnswers(Disk& out) {
  std::string text;
  if (out.readFile(kExportAnswersFileName, &text).ok()) return parseExportAnswers(text);
  return {};
}

std::string joined(const std::vector<std::string>& words) {
  std::string text;
  for (const std::string& word : words) text += (text.empty() ? "" : " ") + word;
  return text;
}

std::string qsos(int n) { return std::to_string(n) + (n == 1 ? " QSO" : " QSOS"); }

// Each position's transmitter, asked once, where the entry has several
// transmitters; none otherwise.
std::map<std::string, std::string> askTransmitters(Questions& ask, const ExportStation& station,
                                                   const std::vector<std::string>& positions) {
  std::string category;
  for (const auto& [tag, value] : station.tags)
    if (tag == "CATEGORY-TRANSMITTER") category = value;
  std::set<std::string> allowed;
  std::string list;
  if (category == "TWO") {
    allowed = {"0", "1"};
    list = "0 OR 1";
  } else if (category == "LIMITED" || category == "UNLIMITED") {
    for (char digit = '0'; digit <= '9'; ++digit) allowed.insert(std::string(1, digit));
    list = "0 TO 9";
  } else {
    return {};
  }
  std::map<std::string, std::string> transmitters;
  for (const std::string& p : positions)
    transmitters[p] = ask.answer({"TRANSMITTER OF " + p, "TRANSMITTER OF POSITION " + p + " (" + list + ")",
                                  oneOf(allowed), "ONE OF " + list + "."});
  return transmitters;
}

// The merged log from its header to its files.
ExportExit exportMerged(Screen& screen, Disk& out, Questions& ask, ExportAnswers& answers, const MergedLog& log) {
  const std::vector<std::string> positions = positionsOf(log);
  screen.line("TEAM OF " + log.contestName + ": QSOS:" + formatNumber(static_cast<int>(log.qsos.size())) +
              " POSITIONS: " + joined(positions));
  HeaderFacts facts;
  facts.operators = operatorCalls(positions);
  std::vector<std::string> closing;
  // The rules the positions share score the team's QSOs, as a single
  // log's score them; they answer what they know.
  std::optional<RulesExport> rules;
  if (log.rules) {
    std::string fault = loadRulesExport(screen, *log.rules, log.rulesSource, rules);
    if (!fault.empty()) return failExport(screen, fault);
    giveRulesAnswers(answers, *rules, sheetsOf(log));
  }
  if (log.setup) {
    screen.line("THE TEAM'S SET-UP IS POSITION " + log.setupPosition + "'S.");
    team::TeamScore score = mergedScore(log, *log.setup);
    facts.claimedScore = std::llround(score.score);
    if (score.dupes > 0)
      closing.push_back("DUPES: " + qsos(score.dupes) +
                        " WORKED A CALL AGAIN ON ITS SHEET: KEPT, AS SPONSORS ASK, AND SCORED NOTHING.");
    if (score.outsideSetup > 0)
      closing.push_back(qsos(score.outsideSetup) + " ON SHEETS NOT IN THE TEAM'S SET-UP SCORED NOTHING.");
  } else if (!rules) {
    screen.line("THE TEAM'S SET-UP IS NOT KNOWN: THE LOG GOES WITHOUT CLAIMED-SCORE.");
  }
  if (rules) {
    // The rules' count, made once every QSO is read, stands for the sheets' score and its dupes.
    facts.claimedScore = 0;
    closing.clear();
  }

  ExportEntry entry = askTemplateAndSent(screen, ask, askHeader(ask, facts));
  entry.rules = rules ? &*rules : nullptr;
  const std::map<std::string, std::string> transmitters = askTransmitters(ask, entry.station, positions);
  BandsAndModes resolve(ask, sheetsOf(log));
  std::vector<ExportWarning> warnings = log.warnings;
  std::vector<ExportQso> merged;
  for (const MergedQso& q : log.qsos) {
    merged.push_back(exportQso(q.logged, q.sheet, ask, resolve, entry, warnings));
    if (auto found = transmitters.find(q.logged.position); found != transmitters.end())
      merged.back().transmitterId = found->second;
  }
  dateAfterMidnight(merged, warnings);
  putInTeamOrder(merged);
  if (rules) {
    for (auto& [tag, value] : entry.station.tags)
      if (tag == "CLAIMED-SCORE") value = std::to_string(rules->claimed());
    screen.line(rules->claimedScoreLine());
  }

  CabrilloLog cabrillo = composeCabrillo(entry.station, *entry.layout, merged);
  warnings.insert(warnings.end(), cabrillo.warnings.begin(), cabrillo.warnings.end());
  std::string base = exportBaseName(log.contestName);
  std::string cabrilloName = base + kCabrilloSuffix, adifName = base + kAdifSuffix;
  // The team's log is written in the current folder: its cty.dat, if any, is the one read.
  ExportCountries countries = exportCountries(".", std::getenv(contest::kCountryFileVariable));
  closing.push_back(countries.line);
  DiskStatus written = writeLogs(
      out, ask, answers,
      {{cabrilloName, cabrillo.text}, {adifName, composeAdif(entry.station, *entry.layout, merged, countries.lookup)}});
  if (!written.ok()) return failExport(screen, written.message());
  reportWritten(screen, warnings, cabrilloName, adifName, merged.size(), closing);
  return kExportDone;
}

std::optional<std::string> contestNameAnswer(const std::string& text) {
  if (text.empty()) return std::nullopt;
  return text;
}

}  // namespace

ExportExit runServerExport(Screen& screen, Disk& out, const team::TeamOptions& server) {
  screen.line(kTitle);
  ExportAnswers answers = readAnswers(out);
  Questions ask(screen, answers);
  // The stream is found by the very name the positions typed.
  std::string contest = ask.answer({"TEAM CONTEST", "THE CONTEST'S NAME AS THE POSITIONS SET IT UP", contestNameAnswer,
                                    "THE NAME AS TEAM SHOWS IT AT THE POSITIONS: TEAM OF NAME.", true});
  ServerRead read = readServerLog(server, contest);
  if (!read.fault.empty()) return failExport(screen, read.fault);
  // The stream carries no rules: a position's QSORULES.TXT, copied to
  // the folder of the export, gives them.
  RulesOfLog kept = readRulesOfLog(out);
  if (!kept.fault.empty()) return failExport(screen, kept.fault);
  if (kept.setup && upperCase(kept.setup->rules.name) != upperCase(read.log.contestName))
    return failExport(screen, std::string(kContestRulesFileName) + " OF THIS FOLDER IS OF THE " +
                                  kept.setup->rules.name + " RULES, NOT OF THE TEAM'S CONTEST " + read.log.contestName +
                                  ".");
  if (kept.setup) {
    read.log.rules = std::move(kept.setup);
    read.log.rulesSource = std::string(kContestRulesFileName) + " OF THIS FOLDER";
  } else if (std::holds_alternative<contest::Rules>(
                 contest::loadRules(read.log.contestName, contest::rulesFolders("")))) {
    screen.line("NOT SCORED BY THE " + read.log.contestName + " RULES: COPY A POSITION'S " + kContestRulesFileName +
                " INTO THIS FOLDER FOR THEM.");
  }
  if (read.skipped > 0)
    screen.line(std::to_string(read.skipped) + " MESSAGE(S) OF THE STREAM WERE NO EVENTS: LEFT OUT.");
  // A copy of the stream in a cluster may have lost messages: the log is
  // written, and the operator told whose QSOs it may lack.
  for (const team::TeamLogRead::Unmet& u : read.unmet)
    screen.line("THE STREAM MAY LACK QSOS OF POSITION " + u.position + ": WHAT IT HOLDS OF THEM (" +
                std::to_string(u.read) + (u.read == 1 ? " QSO NUMBER" : " QSO NUMBERS") +
                ") DOES NOT MEET THE POSITION'S LAST DIGEST (" + std::to_string(u.said) + "). START " + u.position +
                " LINKED TO SEND THEM AGAIN, OR EXPORT WITH --folders.");
  return exportMerged(screen, out, ask, answers, read.log);
}

ExportExit runFoldersExport(Screen& screen, Disk& out, const std::vector<std::string>& folders,
                            const FolderVisit& visit) {
  screen.line(kTitle);
  ExportAnswers answers = readAnswers(out);
  Questions ask(screen, answers);
  FoldersRead read = readPositionFolders(screen, ask, folders, visit);
  if (!read.fault.empty()) return failExport(screen, read.fault);
  return exportMerged(screen, out, ask, answers, read.log);
}

}  // namespace qso
