// The steps every export run takes, whatever log its QSOs come from: one
// contest's files read, the entry asked, each logged QSO made a QSO of
// the output files, and the files written and reported.  The run of one
// log (export_run.h) and the run of a team's merged log (team/) are made
// of them.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "export/questions/bands_and_modes.h"
#include "export/formats/contest_template.h"
#include "contest/contest_state.h"
#include "console/screen.h"
#include "export/questions/export_answers.h"
#include "export/formats/export_qso.h"
#include "export_run.h"
#include "contest/disk.h"
#include "export/formats/logged_qso.h"
#include "export/questions/questions.h"

namespace qso {

class RulesExport;

// The message and the bell; the run ends with kExportFailed.
ExportExit failExport(Screen& screen, const std::string& message);

// The contest as the logger's files in one folder hold it, or the fault
// that stops the export.
struct LoadedContest {
  ContestState state;
  LoggedQsos logged;
  std::string fault;
};
LoadedContest loadContest(Disk& disk);

// What the export asks before the QSOs: the header, the template and the
// exchange sent.
struct ExportEntry {
  ExportStation station;
  const ContestTemplate* layout = nullptr;
  std::vector<std::string> sent;
  // The contest's rules, when the log was set up with them: they read
  // and score each received exchange.
  RulesExport* rules = nullptr;
};
// The template and the sent exchange, once the header is known.
ExportEntry askTemplateAndSent(Screen& screen, Questions& ask, ExportStation station);

// `l` as the output files have it; `sheet` is the log sheet the QSO is
// on, none when it is on none of the contest's.
ExportQso exportQso(LoggedQso l, const std::optional<std::string>& sheet, Questions& ask, BandsAndModes& resolve,
                    const ExportEntry& entry, std::vector<ExportWarning>& warnings);

// A time that goes back on the same logged date, in QSO-number order
// (each position's own, in a merged log), is the next day: the logger
// keeps the date of the last DATE command past 0000 UTC.  A warning for
// each day so added.
void dateAfterMidnight(std::vector<ExportQso>& qsos, std::vector<ExportWarning>& warnings);

// In time order; QSOs of the same minute keep their order.
void putInTimeOrder(std::vector<ExportQso>& qsos);

// The answers file, when an answer is new, then each output file.
DiskStatus writeLogs(Disk& disk, const Questions& ask, const ExportAnswers& answers,
                     const std::vector<std::pair<std::string, std::string>>& outputs);

// The warnings, by log and QSO number, then what was written.  `before`
// comes between them: lines of a merged log's own.
void reportWritten(Screen& screen, std::vector<ExportWarning> warnings, const std::string& cabrillo,
                   const std::string& adif, std::size_t qsos, const std::vector<std::string>& before = {});

}  // namespace qso
