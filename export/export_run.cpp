#include "export_run.h"

#include <algorithm>
#include <tuple>

#include "adif_log.h"
#include "bands_and_modes.h"
#include "cabrillo_log.h"
#include "contest_template.h"
#include "core/number_format.h"
#include "exchange_layout.h"
#include "export_answers.h"
#include "files/file_names.h"
#include "files/state_file.h"
#include "header_questions.h"
#include "moment_questions.h"
#include "questions.h"
#include "sent_exchange.h"
#include "text_cleanup.h"

namespace qso {
namespace {

ExportExit fail(Screen& screen, const std::string& message) {
  screen.print(message);
  screen.bellLine();
  return kExportFailed;
}

// The contest as the logger's files hold it, or the fault that stops the
// export.
struct LoadedContest {
  ContestState state;
  LoggedQsos logged;
  std::string fault;
};

// Only the state is wanted, not the dupe table.  A log written before
// its companion file existed has none.
LoadedContest loadContest(Disk& disk) {
  LoadedContest contest;
  std::string stateText, logBytes, companionBytes;
  DiskStatus status = disk.readFile(kStateFileName, &stateText);
  if (status == DiskFault::notFound) {
    contest.fault = std::string(kStateFileName) + " NOT FOUND. RUN QSOEXPORT IN THE CONTEST'S FOLDER.";
    return contest;
  }
  if (status.ok()) status = readSavedState(stateText, contest.state);
  if (status.ok()) {
    status = disk.readFile(kLogFileName, &logBytes);
    if (status == DiskFault::notFound) {
      contest.fault = std::string(kLogFileName) + " NOT FOUND.";
      return contest;
    }
  }
  if (status.ok()) {
    status = disk.readFile(kCompanionFileName, &companionBytes);
    if (status == DiskFault::notFound) status = {};
  }
  if (!status.ok()) {
    contest.fault = status.message();
    return contest;
  }
  contest.logged = readLoggedQsos(logBytes, companionBytes, contest.state);
  contest.fault = contest.logged.fault;
  return contest;
}

// What the export asks before the QSOs: the header, the template and the
// exchange sent.
struct Entry {
  ExportStation station;
  const ContestTemplate* layout = nullptr;
  std::vector<std::string> sent;
};

Entry askEntry(Screen& screen, Questions& ask, const ContestState& state) {
  Entry entry;
  entry.station = askHeader(ask, state);
  entry.layout = &templateFor(entry.station.contest);
  screen.line("QSO LINES AS THE " + entry.layout->title + " TEMPLATE HAS THEM");
  entry.sent = askSentExchange(ask, *entry.layout);
  return entry;
}

// The received words laid onto the template, with a warning for each
// field that stays blank or holds a word not of its kind.
void layReceived(const LoggedQso& l, const ContestTemplate& layout, ExportQso& q,
                 std::vector<ExportWarning>& warnings) {
  std::vector<FieldKind> kinds;
  for (const TemplateField& f : layout.received) kinds.push_back(f.kind);
  LaidExchange laid = layExchange({l.report, l.multiplier}, kinds);
  std::string typed = trimmed(l.report + " " + l.multiplier);
  for (std::size_t f = 0; f < kinds.size(); ++f)
    if (laid.values[f].empty())
      warnings.push_back(
          {l.number, "NO " + layout.received[f].label + " IN THE EXCHANGE \"" + typed + "\": LEFT BLANK"});
  for (std::size_t f : laid.notOfItsKind)
    warnings.push_back(
        {l.number, layout.received[f].label + " \"" + laid.values[f] + "\" IS NOT " + whatKindTakes(kinds[f])});
  for (const std::string& word : laid.leftOver)
    warnings.push_back({l.number, "\"" + word + "\" HAS NO FIELD IN THE " + layout.title + " TEMPLATE: ADIF ONLY"});
  q.received = std::move(laid.values);
  q.receivedLeftOver = std::move(laid.leftOver);
}

// The radio's frequency, where it lies on the sheet's band.
std::uint64_t frequencyOnBand(const LoggedQso& l, const AmateurBand& band, std::vector<ExportWarning>& warnings) {
  if (l.frequencyHz == 0 || bandOfFrequency(l.frequencyHz) == &band) return l.frequencyHz;
  warnings.push_back(
      {l.number, "FREQUENCY " + adifMegahertz(l.frequencyHz) + " MHZ IS NOT ON BAND " + band.adif + ": LEFT OUT"});
  return 0;
}

ExportQso exportQso(LoggedQso l, Questions& ask, BandsAndModes& resolve, const ContestState& state, const Entry& entry,
                    std::vector<ExportWarning>& warnings) {
  settleMoment(ask, l);
  std::optional<std::string> sheet =
      l.sheet > 0 ? std::optional<std::string>(state.bandName[l.sheet]) : resolve.sheetOf(l.band);
  if (!sheet) warnings.push_back({l.number, "BAND \"" + l.band + "\" IS NO LOG SHEET OF THE CONTEST"});
  ExportQso q;
  q.number = l.number;
  q.call = l.call;
  q.date = *l.readDate;
  q.time = *l.readTime;
  q.band = &resolve.band(sheet ? *sheet : l.band);
  q.mode = resolve.mode(l.mode);
  q.frequencyHz = frequencyOnBand(l, *q.band, warnings);
  q.sent = sentInQso(entry.sent, l.number);
  layReceived(l, *entry.layout, q, warnings);
  return q;
}

// In time order; QSOs of the same minute keep their log order.
void putInTimeOrder(std::vector<ExportQso>& qsos) {
  std::stable_sort(qsos.begin(), qsos.end(), [](const ExportQso& a, const ExportQso& b) {
    return std::tie(a.date.year, a.date.month, a.date.day, a.time) <
           std::tie(b.date.year, b.date.month, b.date.day, b.time);
  });
}

// The answers file, when an answer is new, then both logs.
DiskStatus writeLogs(Disk& disk, const Questions& ask, const ExportAnswers& answers,
                     const std::vector<std::pair<std::string, std::string>>& outputs) {
  if (ask.changed()) {
    DiskStatus status = disk.writeFile(kExportAnswersFileName, composeExportAnswers(answers));
    if (!status.ok()) return status;
  }
  for (const auto& [name, contents] : outputs) {
    DiskStatus status = disk.writeFile(name, contents);
    if (!status.ok()) return status;
  }
  return {};
}

void reportWritten(Screen& screen, std::vector<ExportWarning> warnings, const std::string& cabrillo,
                   const std::string& adif, std::size_t qsos) {
  std::stable_sort(warnings.begin(), warnings.end(),
                   [](const ExportWarning& a, const ExportWarning& b) { return a.qso < b.qso; });
  for (const ExportWarning& w : warnings) screen.line("QSO #" + formatNumber(w.qso) + ": " + w.text);
  screen.line("WRITTEN: " + cabrillo + " AND " + adif + " WITH" + formatNumber(static_cast<long>(qsos)) + "QSOS");
  if (!warnings.empty()) {
    screen.print(std::to_string(warnings.size()) + " WARNING(S): MEND THE FILES BEFORE YOU SEND THEM.");
    screen.bellLine();
  }
}

}  // namespace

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
  if (locked.status == LockStatus::fault) return fail(screen, locked.fault);
  if (locked.status != LockStatus::taken)
    return fail(screen, "QSOKEEPER IS USING THE CONTEST IN THIS FOLDER. END IT WITH QRT, THEN START QSOEXPORT AGAIN.");

  const LoadedContest contest = loadContest(disk);
  if (!contest.fault.empty()) return fail(screen, contest.fault);
  const ContestState& state = contest.state;
  screen.line("CONTEST: " + state.contestName + "  QSOS:" + formatNumber(static_cast<int>(state.nextQsoNumber) - 1) +
              " DELETED:" + formatNumber(contest.logged.deleted));

  ExportAnswers answers;
  std::string answersText;
  if (disk.readFile(kExportAnswersFileName, &answersText).ok()) answers = parseExportAnswers(answersText);
  Questions ask(screen, answers);
  const Entry entry = askEntry(screen, ask, state);
  BandsAndModes resolve(ask, state);
  std::vector<ExportWarning> warnings = contest.logged.warnings;
  std::vector<ExportQso> qsos;
  for (const LoggedQso& l : contest.logged.qsos) qsos.push_back(exportQso(l, ask, resolve, state, entry, warnings));
  putInTimeOrder(qsos);

  CabrilloLog cabrillo = composeCabrillo(entry.station, *entry.layout, qsos);
  warnings.insert(warnings.end(), cabrillo.warnings.begin(), cabrillo.warnings.end());
  std::string base = exportBaseName(state.contestName);
  std::string cabrilloName = base + kCabrilloSuffix, adifName = base + kAdifSuffix;
  DiskStatus written = writeLogs(
      disk, ask, answers, {{cabrilloName, cabrillo.text}, {adifName, composeAdif(entry.station, *entry.layout, qsos)}});
  if (!written.ok()) return fail(screen, written.message());
  reportWritten(screen, warnings, cabrilloName, adifName, qsos.size());
  return kExportDone;
}

}  // namespace qso
