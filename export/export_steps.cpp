#include "export_steps.h"

#include <algorithm>
#include <tuple>

#include "export/formats/adif_log.h"
#include "contest/number_format.h"
#include "export/formats/exchange_layout.h"
#include "contest/file_names.h"
#include "contest/state_file.h"
#include "contest/resumed_contest.h"
#include "export/questions/moment_questions.h"
#include "export/questions/sent_exchange.h"
#include "export/rules_export.h"
#include "export/formats/text_cleanup.h"

namespace qso {
namespace {

// The ASCII form of a logged text, with a warning that shows both forms
// where they differ.
std::string asciiText(const std::string& text, const LoggedQso& l, std::vector<ExportWarning>& warnings) {
  std::string ascii = asciiForm(text);
  if (ascii != text)
    warnings.push_back(
        {l.number, "\"" + shownAsTyped(text) + "\" IS NOT ASCII: WRITTEN \"" + trimmed(ascii) + "\"", l.position});
  return ascii;
}

// The received words laid onto the template, with a warning for each
// field that stays blank or holds a word not of its kind.
void layReceived(const LoggedQso& l, const ContestTemplate& layout, ExportQso& q,
                 std::vector<ExportWarning>& warnings) {
  auto warn = [&](std::string text) { warnings.push_back({l.number, std::move(text), l.position}); };
  std::vector<FieldKind> kinds;
  for (const TemplateField& f : layout.received) kinds.push_back(f.kind);
  // Each word in ASCII; a TAB in it was a blank between two words.
  std::vector<std::string> words;
  for (const std::string& word : {l.report, l.multiplier}) {
    std::string ascii = asciiText(word, l, warnings);
    if (ascii == word) {
      words.push_back(word);
      continue;
    }
    std::size_t start = 0;
    for (std::size_t end; start <= ascii.size(); start = end + 1) {
      end = std::min(ascii.find(' ', start), ascii.size());
      if (end > start) words.push_back(ascii.substr(start, end - start));
    }
  }
  LaidExchange laid = layExchange(words, kinds);
  std::string typed;
  for (const std::string& word : words)
    if (!word.empty()) typed += (typed.empty() ? "" : " ") + word;
  for (std::size_t f = 0; f < kinds.size(); ++f)
    if (laid.values[f].empty())
      warn("NO " + layout.received[f].label + " IN THE EXCHANGE \"" + typed + "\": LEFT BLANK");
  for (std::size_t f : laid.notOfItsKind)
    warn(layout.received[f].label + " \"" + laid.values[f] + "\" IS NOT " + whatKindTakes(kinds[f]));
  for (const std::string& word : laid.leftOver)
    warn("\"" + word + "\" HAS NO FIELD IN THE " + layout.title + " TEMPLATE: ADIF ONLY");
  q.receivedTyped = typed;
  q.received = std::move(laid.values);
  q.receivedLeftOver = std::move(laid.leftOver);
}

// The radio's frequency, where it lies on the sheet's band.
std::uint64_t frequencyOnBand(const LoggedQso& l, const AmateurBand& band, std::vector<ExportWarning>& warnings) {
  if (l.frequencyHz == 0 || bandOfFrequency(l.frequencyHz) == &band) return l.frequencyHz;
  warnings.push_back({l.number,
                      "FREQUENCY " + adifMegahertz(l.frequencyHz) + " MHZ IS NOT ON BAND " + band.adif + ": LEFT OUT",
                      l.position});
  return 0;
}

}  // namespace

ExportExit failExport(Screen& screen, const std::string& message) {
  screen.print(message);
  screen.bellLine();
  return kExportFailed;
}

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
  // A contest cut off between saves: its last changes are in the journal.
  std::vector<JournalRecord> journalled;
  if (status.ok()) status = readJournalledContest(disk, contest.state, &journalled);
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
  overlayJournalRecords(journalled, logBytes, companionBytes);
  contest.logged = readLoggedQsos(logBytes, companionBytes, contest.state);
  contest.fault = contest.logged.fault;
  return contest;
}

ExportEntry askTemplateAndSent(Screen& screen, Questions& ask, ExportStation station) {
  ExportEntry entry;
  entry.station = std::move(station);
  if (!hasTemplate(entry.station.contest)) {
    // A name mistyped or of the wrong list would take the generic
    // template unseen.  Said, not asked: piped answers stay as they were.
    std::string offered;
    for (const std::string& name : closestContestNames(entry.station.contest))
      offered += (offered.empty() ? "" : ", ") + name;
    screen.line("NO TEMPLATE KNOWS THE CONTEST NAME " + entry.station.contest +
                ": ITS QSO LINES TAKE THE REPORT AND EXCHANGE TEMPLATE.");
    screen.line("THE CLOSEST KNOWN NAMES: " + offered + ".");
  }
  entry.layout = &templateFor(entry.station.contest);
  screen.line("QSO LINES AS THE " + entry.layout->title + " TEMPLATE HAS THEM");
  entry.sent = askSentExchange(ask, *entry.layout);
  return entry;
}

ExportQso exportQso(LoggedQso l, const std::optional<std::string>& sheet, Questions& ask, BandsAndModes& resolve,
                    const ExportEntry& entry, std::vector<ExportWarning>& warnings) {
  settleMoment(ask, l);
  if (!sheet) warnings.push_back({l.number, "BAND \"" + l.band + "\" IS NO LOG SHEET OF THE CONTEST", l.position});
  ExportQso q;
  q.number = l.number;
  q.position = l.position;
  q.call = trimmed(asciiText(l.call, l, warnings));
  q.date = *l.readDate;
  q.time = *l.readTime;
  q.band = &resolve.band(sheet ? *sheet : l.band);
  q.mode = resolve.mode(l.mode);
  q.frequencyHz = frequencyOnBand(l, *q.band, warnings);
  q.sent = sentInQso(entry.sent, *entry.layout, l.number, q.mode.cabrillo);
  if (entry.rules) entry.rules->takeQso(l, *entry.layout, q, warnings);
  else layReceived(l, *entry.layout, q, warnings);
  return q;
}

void dateAfterMidnight(std::vector<ExportQso>& qsos, std::vector<ExportWarning>& warnings) {
  std::vector<ExportQso*> inOrder;
  for (ExportQso& q : qsos) inOrder.push_back(&q);
  std::stable_sort(inOrder.begin(), inOrder.end(), [](const ExportQso* a, const ExportQso* b) {
    return std::tie(a->position, a->number) < std::tie(b->position, b->number);
  });
  const ExportQso* previous = nullptr;
  LogDate previousLogged, previousDated;
  for (ExportQso* q : inOrder) {
    LogDate logged = q->date;
    if (previous && previous->position == q->position && logged == previousLogged) {
      q->date = previousDated;
      if (q->time < previous->time) {
        q->date = nextDay(previousDated);
        warnings.push_back({q->number,
                            "AT " + q->time + " AFTER " + previous->time + " ON " + isoDate(previousDated) +
                                ": DATED " + isoDate(q->date) + " (NO DATE COMMAND WAS TYPED)",
                            q->position, true});
      }
    }
    previous = q;
    previousLogged = logged;
    previousDated = q->date;
  }
}

void putInTimeOrder(std::vector<ExportQso>& qsos) {
  std::stable_sort(qsos.begin(), qsos.end(), [](const ExportQso& a, const ExportQso& b) {
    return std::tie(a.date.year, a.date.month, a.date.day, a.time) <
           std::tie(b.date.year, b.date.month, b.date.day, b.time);
  });
}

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
                   const std::string& adif, std::size_t qsos, const std::vector<std::string>& before) {
  std::stable_sort(warnings.begin(), warnings.end(), [](const ExportWarning& a, const ExportWarning& b) {
    return std::tie(a.position, a.qso) < std::tie(b.position, b.qso);
  });
  for (const ExportWarning& w : warnings)
    screen.line((w.position.empty() ? "" : w.position + " ") + "QSO #" + formatNumber(w.qso) +
                (w.sentence ? "" : ": ") + w.text);
  for (const std::string& line : before) screen.line(line);
  screen.line("WRITTEN: " + cabrillo + " AND " + adif + " WITH" + formatNumber(static_cast<long>(qsos)) + "QSOS");
  if (!warnings.empty()) {
    screen.print(std::to_string(warnings.size()) + " WARNING(S): MEND THE FILES BEFORE YOU SEND THEM.");
    screen.bellLine();
  }
}

}  // namespace qso
