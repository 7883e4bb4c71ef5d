#include "export_run.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <optional>
#include <set>

#include "adif_log.h"
#include "cabrillo_log.h"
#include "core/number_format.h"
#include "export_answers.h"
#include "files/file_names.h"
#include "files/qso_record.h"
#include "files/score_table.h"
#include "files/state_file.h"
#include "text_cleanup.h"

namespace qso {
namespace {

using Check = std::function<std::optional<std::string>(const std::string&)>;

// Asks the question unless a usable answer is remembered.
class Questions {
 public:
  Questions(Screen& screen, ExportAnswers& answers) : screen_(screen), answers_(answers) {}

  std::string answer(const std::string& key, const std::string& prompt, const Check& check,
                     const std::string& refusal) {
    if (std::optional<std::string> kept = answers_.find(key))
      if (std::optional<std::string> value = check(*kept)) return *value;
    for (;;) {
      if (std::optional<std::string> value = check(upperCase(screen_.ask(prompt)))) {
        answers_.values[key] = *value;
        changed_ = true;
        return *value;
      }
      screen_.print(refusal);
      screen_.bellLine();
    }
  }
  bool changed() const { return changed_; }

 private:
  Screen& screen_;
  ExportAnswers& answers_;
  bool changed_ = false;
};

Check oneOf(std::set<std::string> allowed) {
  return [allowed](const std::string& text) -> std::optional<std::string> {
    if (allowed.count(text)) return text;
    return std::nullopt;
  };
}

std::optional<std::string> plainCallAnswer(const std::string& text) {
  if (isPlainCall(text)) return text;
  return std::nullopt;
}

std::optional<std::string> contestNameAnswer(const std::string& text) {
  if (text.empty()) return std::nullopt;
  for (char c : text)
    if (!((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-')) return std::nullopt;
  return text;
}

std::optional<std::string> categoryBandAnswer(const std::string& text) {
  if (text == "ALL") return text;
  if (std::optional<Band> band = plainBand(text)) return band->cabrilloCategory;
  return std::nullopt;
}

std::optional<std::string> bandAnswer(const std::string& text) {
  if (plainBand(text)) return text;
  return std::nullopt;
}

std::optional<std::string> wordAnswer(const std::string& text) {
  if (text.empty()) return std::nullopt;
  for (char c : text)
    if (!((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))) return std::nullopt;
  return text;
}

std::optional<std::string> sentExchangeAnswer(const std::string& text) {
  if (trimmed(text).empty()) return std::nullopt;
  return trimmed(text);
}

// The exchange as sent in QSO `number`: "#" stands for the serial.
std::string sentExchange(const std::string& pattern, int number) {
  std::string sent;
  for (char c : pattern) sent += c == '#' ? std::to_string(number) : std::string(1, c);
  return sent;
}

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

// Only the state is wanted, not the dupe table.
LoadedContest loadContest(Disk& disk) {
  LoadedContest contest;
  std::string stateText, logBytes;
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
  if (!status.ok()) {
    contest.fault = status.message();
    return contest;
  }
  contest.logged = readLoggedQsos(logBytes, static_cast<int>(contest.state.nextQsoNumber) - 1);
  contest.fault = contest.logged.fault;
  return contest;
}

// The station's answers, and the exchange it sent as a pattern.
ExportStation askStation(Questions& ask, const ContestState& state, std::string* sentPattern) {
  ExportStation station;
  station.callsign = ask.answer("CALLSIGN", "YOUR CALL SIGN ", plainCallAnswer, "NOT A PLAIN CALL SIGN.");
  station.contest = ask.answer("CONTEST", "CABRILLO CONTEST NAME (E.G. ARRL-SS-CW) ", contestNameAnswer,
                               "LETTERS, DIGITS AND - ONLY.");
  station.categoryOperator = ask.answer("CATEGORY-OPERATOR", "OPERATOR (SINGLE-OP, MULTI-OP, CHECKLOG) ",
                                        oneOf({"SINGLE-OP", "MULTI-OP", "CHECKLOG"}), "NO SUCH CATEGORY.");
  station.categoryBand = ask.answer("CATEGORY-BAND", "BAND CATEGORY (ALL OR ONE BAND SUCH AS 20M) ", categoryBandAnswer,
                                    "NO SUCH CATEGORY.");
  station.categoryMode = ask.answer("CATEGORY-MODE", "MODE CATEGORY (CW, SSB, RTTY, FM, DIGI, MIXED) ",
                                    oneOf({"CW", "SSB", "RTTY", "FM", "DIGI", "MIXED"}), "NO SUCH CATEGORY.");
  station.categoryPower =
      ask.answer("CATEGORY-POWER", "POWER (HIGH, LOW, QRP) ", oneOf({"HIGH", "LOW", "QRP"}), "NO SUCH CATEGORY.");
  *sentPattern = ask.answer("SENT-EXCHANGE", "EXCHANGE YOU SENT (# FOR THE QSO NUMBER) ", sentExchangeAnswer,
                            "AN EXCHANGE IS NEEDED.");
  station.claimedScore = std::to_string(static_cast<long long>(std::llround(scoreFigures(state, true).score)));
  return station;
}

// The band of each sheet and of each band text in the log, and the codes
// of each logged mode: known ones at once, the others asked for once.
class BandsAndModes {
 public:
  BandsAndModes(Questions& ask, const ContestState& state) : ask_(ask), state_(state) {
    for (int s = 1; s <= state.sheets(); ++s) resolveBand(state.bandName[s]);
  }

  // A record keeps its sheet's name cut to 5, so it is found by that cut
  // name; none when no sheet has it.
  std::optional<std::string> sheetOf(const std::string& recordBand) const {
    for (int s = 1; s <= state_.sheets(); ++s)
      if (trimmed(bandField(state_.bandName[s])) == recordBand) return state_.bandName[s];
    return std::nullopt;
  }

  const Band& band(const std::string& name) {
    resolveBand(name);
    return bandOf_[name];
  }

  const ModeCodes& mode(const std::string& logged) {
    std::string mode = upperCase(logged);
    if (modeOf_.count(mode)) return modeOf_[mode];
    if (std::optional<ModeCodes> known = knownMode(mode)) return modeOf_[mode] = *known;
    ModeCodes codes;
    codes.cabrillo =
        ask_.answer("CABRILLO MODE OF " + mode, "CABRILLO MODE OF LOGGED MODE \"" + mode + "\" (CW, PH, FM, RY, DG) ",
                    oneOf({"CW", "PH", "FM", "RY", "DG"}), "NO SUCH MODE.");
    codes.adif = ask_.answer("ADIF MODE OF " + mode, "ADIF MODE OF LOGGED MODE \"" + mode + "\" (E.G. PSK) ",
                             wordAnswer, "LETTERS AND DIGITS ONLY.");
    return modeOf_[mode] = codes;
  }

 private:
  void resolveBand(const std::string& name) {
    if (bandOf_.count(name)) return;
    std::string band = plainBand(name) ? name
                                       : ask_.answer("BAND OF " + name, "WHICH BAND IS LOG SHEET " + name + " ",
                                                     bandAnswer, "NOT A BAND.");
    bandOf_[name] = *plainBand(band);
  }

  Questions& ask_;
  const ContestState& state_;
  std::map<std::string, Band> bandOf_;
  std::map<std::string, ModeCodes> modeOf_;
};

// Each QSO with its band, its mode codes and the exchange sent, in QSO
// number order; a band of no sheet is warned of.
std::vector<ExportQso> exportQsos(const LoggedQsos& logged, BandsAndModes& resolve, const std::string& sentPattern,
                                  std::vector<ExportWarning>& warnings) {
  std::vector<ExportQso> qsos;
  for (const LoggedQso& l : logged.qsos) {
    std::optional<std::string> sheet = resolve.sheetOf(l.band);
    if (!sheet) warnings.push_back({l.number, "BAND \"" + l.band + "\" IS NO LOG SHEET OF THE CONTEST"});
    const Band& band = resolve.band(sheet ? *sheet : l.band);
    qsos.push_back({l, band, resolve.mode(l.mode), sentExchange(sentPattern, l.number)});
  }
  return qsos;
}

std::vector<ExportQso> inTimeOrder(const std::vector<ExportQso>& qsos, const LoggedQsos& logged) {
  std::map<int, const ExportQso*> byNumber;
  for (const ExportQso& q : qsos) byNumber[q.logged.number] = &q;
  std::vector<ExportQso> inOrder;
  for (const LoggedQso& l : chronological(logged.qsos)) inOrder.push_back(*byNumber[l.number]);
  return inOrder;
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
  std::string sentPattern;
  ExportStation station = askStation(ask, state, &sentPattern);
  BandsAndModes resolve(ask, state);
  std::vector<ExportWarning> warnings = contest.logged.warnings;
  std::vector<ExportQso> qsos = exportQsos(contest.logged, resolve, sentPattern, warnings);
  std::vector<ExportQso> inOrder = inTimeOrder(qsos, contest.logged);

  std::string base = exportBaseName(state.contestName);
  std::string cabrillo = base + kCabrilloSuffix, adif = base + kAdifSuffix;
  DiskStatus written = writeLogs(
      disk, ask, answers, {{cabrillo, composeCabrillo(station, inOrder)}, {adif, composeAdif(station, inOrder)}});
  if (!written.ok()) return fail(screen, written.message());
  reportWritten(screen, warnings, cabrillo, adif, qsos.size());
  return kExportDone;
}

}  // namespace qso
