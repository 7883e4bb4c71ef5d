#include "export_run.h"

#include "adif_log.h"
#include "cabrillo_log.h"
#include "core/number_format.h"
#include "export_steps.h"
#include "files/file_names.h"
#include "header_questions.h"
#include "text_cleanup.h"

namespace qso {

std::string exportBaseName(const std::string& contestName) {
  std::string name;
  for (char c : upperCase(trimmed(contestName)))
    name += (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_' ? c : '_';
  return name.empty() ? "CONTEST" : name;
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
  screen.line("CONTEST: " + state.contestName + "  QSOS:" + formatNumber(static_cast<int>(state.nextQsoNumber) - 1) +
              " DELETED:" + formatNumber(contest.logged.deleted));

  ExportAnswers answers;
  std::string answersText;
  if (disk.readFile(kExportAnswersFileName, &answersText).ok()) answers = parseExportAnswers(answersText);
  Questions ask(screen, answers);
  const ExportEntry entry = askTemplateAndSent(screen, ask, askHeader(ask, state));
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

  CabrilloLog cabrillo = composeCabrillo(entry.station, *entry.layout, qsos);
  warnings.insert(warnings.end(), cabrillo.warnings.begin(), cabrillo.warnings.end());
  std::string base = exportBaseName(state.contestName);
  std::string cabrilloName = base + kCabrilloSuffix, adifName = base + kAdifSuffix;
  DiskStatus written = writeLogs(
      disk, ask, answers, {{cabrilloName, cabrillo.text}, {adifName, composeAdif(entry.station, *entry.layout, qsos)}});
  if (!written.ok()) return failExport(screen, written.message());
  reportWritten(screen, warnings, cabrilloName, adifName, qsos.size());
  return kExportDone;
}

}  // namespace qso
