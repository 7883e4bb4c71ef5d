#include "export_run.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>

#include "export/formats/adif_country.h"
#include "contest/number_format.h"
#include "export/formats/adif_log.h"
#include "export/formats/cabrillo_log.h"
#include "contest/country_file_source.h"
#include "export_steps.h"
#include "contest/file_names.h"
#include "contest/radio_bands_file.h"
#include "export/questions/header_questions.h"
#include "export/rules_export.h"
#include "export/formats/text_cleanup.h"

namespace qso {

std::size_t exportNameRoom(std::size_t longestName) {
  std::size_t taken = std::max(std::strlen(kCabrilloSuffix), std::strlen(kAdifSuffix)) + std::strlen(kNewFileSuffix);
  return longestName > taken ? longestName - taken : 0;
}

std::string exportBaseName(const std::string& contestName, std::size_t room) {
  std::string name;
  for (char c : upperCase(trimmed(contestName)))
    name += (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_' ? c : '_';
  if (name.empty()) name = "CONTEST";
  if (name.size() > room) name.resize(room);
  return name;
}

ExportExit runExport(Screen& screen, Disk& disk, FolderLock& lock) {
  screen.line("QSOEXPORT: THE CONTEST LOG AS CABRILLO AND ADIF");
  // A logger at work replaces its saves: refused at once rather than a
  // silent wait for the contest's end.
  LockResult locked = lock.take(LockKind::shared);
  if (locked.status == LockStatus::fault) return failExport(screen, locked.fault);
  if (locked.status != LockStatus::taken)
    return failExport(screen,
                      "QSOKEEPER IS USING THE CONTEST IN THIS FOLDER. END IT WITH QRT, THEN START QSOEXPORT AGAIN.");

  const LoadedContest contest = loadContest(disk);
  if (!contest.fault.empty()) return failExport(screen, contest.fault);
  const ContestState& state = contest.state;
  // A log set up with a contest's rules is scored by them: their file,
  // and the country file they need, refused before any question.
  RulesOfLog rulesOfLog = readRulesOfLog(disk);
  if (!rulesOfLog.fault.empty()) return failExport(screen, rulesOfLog.fault);
  std::optional<RulesExport> rules;
  if (rulesOfLog.setup) {
    std::string fault = loadRulesExport(screen, std::move(*rulesOfLog.setup), kContestRulesFileName, rules);
    if (!fault.empty()) return failExport(screen, fault);
  }
  // Said before any question, not after the last: a name the folder takes
  // only cut to fewer characters than "CONTEST" names no contest.
  std::size_t room = exportNameRoom(disk.longestName());
  if (exportBaseName(state.contestName, SIZE_MAX).size() > room && room < std::strlen("CONTEST"))
    return failExport(screen, "THE CONTEST NAME IS TOO LONG FOR A FILE NAME: " + state.contestName);
  screen.line("CONTEST: " + state.contestName + "  QSOS:" + formatNumber(static_cast<int>(state.nextQsoNumber) - 1) +
              " DELETED:" + formatNumber(contest.logged.deleted));

  ExportAnswers answers;
  std::string answersText;
  if (disk.readFile(kExportAnswersFileName, &answersText).ok()) answers = parseExportAnswers(answersText);
  // The band the operator gave a sheet for the radio is its band here too,
  // unless an answer of the export's own says otherwise.
  std::string radioBandsText;
  if (disk.readFile(kRadioBandsFileName, &radioBandsText).ok())
    for (const SheetAnswer& kept : parseSheetAnswers(state, radioBandsText))
      if (kept.band && !answers.find("BAND OF " + kept.sheet)) answers.values["BAND OF " + kept.sheet] = kept.band->names[0];
  if (rules) {
    std::vector<std::string> sheets(state.bandName.begin() + 1, state.bandName.begin() + 1 + state.sheets());
    giveRulesAnswers(answers, *rules, sheets);
  }
  Questions ask(screen, answers);
  ExportEntry entry = askTemplateAndSent(screen, ask, askHeader(ask, state));
  entry.rules = rules ? &*rules : nullptr;
  BandsAndModes resolve(ask, state);
  std::vector<ExportWarning> warnings = contest.logged.warnings;
  std::vector<ExportQso> qsos;
  for (const LoggedQso& l : contest.logged.qsos) {
    std::optional<std::string> sheet =
        l.sheet > 0 ? std::optional<std::string>(state.bandName[l.sheet]) : resolve.sheetOf(l.band);
    qsos.push_back(exportQso(l, sheet, ask, resolve, entry, warnings));
  }
  dateAfterMidnight(qsos, warnings);
  putInTimeOrder(qsos);
  if (rules) {
    for (auto& [tag, value] : entry.station.tags)
      if (tag == "CLAIMED-SCORE") value = std::to_string(rules->claimed());
    screen.line(rules->claimedScoreLine());
  }

  CabrilloLog cabrillo = composeCabrillo(entry.station, *entry.layout, qsos);
  warnings.insert(warnings.end(), cabrillo.warnings.begin(), cabrillo.warnings.end());
  std::string base = exportBaseName(state.contestName, room);
  std::string cabrilloName = base + kCabrilloSuffix, adifName = base + kAdifSuffix;
  // The contest's folder is the current one, as for the logger.
  ExportCountries countries = exportCountries(".", std::getenv(contest::kCountryFileVariable));
  DiskStatus written = writeLogs(
      disk, ask, answers,
      {{cabrilloName, cabrillo.text}, {adifName, composeAdif(entry.station, *entry.layout, qsos, countries.lookup)}});
  if (!written.ok()) return failExport(screen, written.message());
  reportWritten(screen, warnings, cabrilloName, adifName, qsos.size(), {countries.line});
  return kExportDone;
}

}  // namespace qso
