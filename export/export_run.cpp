#include "export_run.h"

#include <cmath>
#include <functional>
#include <map>
#include <optional>
#include <set>

#include "adif_log.h"
#include "cabrillo_log.h"
#include "core/number_format.h"
#include "export_answers.h"
#include "files/score_table.h"
#include "files/slot_file.h"
#include "files/state_file.h"
#include "text_cleanup.h"

namespace qso {
namespace {

constexpr std::size_t kRecordBandWidth = 5;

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

  std::string stateText, logBytes, answersText;
  DiskStatus status = disk.readFile("DUPELOGA", &stateText);
  if (status == DiskFault::notFound) return fail(screen, "DUPELOGA NOT FOUND. RUN QSOEXPORT IN THE CONTEST'S FOLDER.");
  if (!status.ok()) return fail(screen, status.message());
  // Only the state is wanted, not the dupe table.
  ContestState state;
  DiskStatus load = readSavedState(stateText, state);
  if (!load.ok()) return fail(screen, load.message());
  status = disk.readFile("CONTSTLG", &logBytes);
  if (status == DiskFault::notFound) return fail(screen, "CONTSTLG NOT FOUND.");
  if (!status.ok()) return fail(screen, status.message());
  int qsoCount = static_cast<int>(state.nextQsoNumber) - 1;
  LoggedQsos logged = readLoggedQsos(logBytes, qsoCount);
  if (!logged.fault.empty()) return fail(screen, logged.fault);
  screen.line("CONTEST: " + state.contestName + "  QSOS:" + formatNumber(qsoCount) + " DELETED:" +
              formatNumber(logged.deleted));

  ExportAnswers answers;
  if (disk.readFile(kAnswersFile, &answersText).ok()) answers = parseExportAnswers(answersText);
  Questions ask(screen, answers);

  ExportStation station;
  station.callsign = ask.answer("CALLSIGN", "YOUR CALL SIGN ", plainCallAnswer, "NOT A PLAIN CALL SIGN.");
  station.contest = ask.answer("CONTEST", "CABRILLO CONTEST NAME (E.G. ARRL-SS-CW) ", contestNameAnswer,
                               "LETTERS, DIGITS AND - ONLY.");
  station.categoryOperator =
      ask.answer("CATEGORY-OPERATOR", "OPERATOR (SINGLE-OP, MULTI-OP, CHECKLOG) ",
                 oneOf({"SINGLE-OP", "MULTI-OP", "CHECKLOG"}), "NO SUCH CATEGORY.");
  station.categoryBand =
      ask.answer("CATEGORY-BAND", "BAND CATEGORY (ALL OR ONE BAND SUCH AS 20M) ", categoryBandAnswer,
                 "NO SUCH CATEGORY.");
  station.categoryMode = ask.answer("CATEGORY-MODE", "MODE CATEGORY (CW, SSB, RTTY, FM, DIGI, MIXED) ",
                                    oneOf({"CW", "SSB", "RTTY", "FM", "DIGI", "MIXED"}), "NO SUCH CATEGORY.");
  station.categoryPower = ask.answer("CATEGORY-POWER", "POWER (HIGH, LOW, QRP) ",
                                     oneOf({"HIGH", "LOW", "QRP"}), "NO SUCH CATEGORY.");
  std::string sentPattern = ask.answer("SENT-EXCHANGE", "EXCHANGE YOU SENT (# FOR THE QSO NUMBER) ",
                                       sentExchangeAnswer, "AN EXCHANGE IS NEEDED.");
  station.claimedScore =
      std::to_string(static_cast<long long>(std::llround(scoreFigures(state, true).score)));

  // The band of each sheet, and of each band text in the log; a record
  // keeps its sheet's name cut to 5, so it is found by that cut name.
  std::map<std::string, Band> bandOf;
  auto resolveBand = [&](const std::string& name) {
    if (bandOf.count(name)) return;
    std::string band = plainBand(name) ? name
                                       : ask.answer("BAND OF " + name, "WHICH BAND IS LOG SHEET " + name + " ",
                                                    bandAnswer, "NOT A BAND.");
    bandOf[name] = *plainBand(band);
  };
  for (int s = 1; s <= state.sheets(); ++s) resolveBand(state.bandName[s]);
  auto sheetOfRecord = [&](const std::string& recordBand) -> std::optional<std::string> {
    for (int s = 1; s <= state.sheets(); ++s)
      if (trimmed(state.bandName[s].substr(0, kRecordBandWidth)) == recordBand) return state.bandName[s];
    return std::nullopt;
  };

  std::map<std::string, ModeCodes> modeOf;
  auto resolveMode = [&](const std::string& logged) {
    std::string mode = upperCase(logged);
    if (modeOf.count(mode)) return;
    if (std::optional<ModeCodes> known = knownMode(mode)) {
      modeOf[mode] = *known;
      return;
    }
    ModeCodes codes;
    codes.cabrillo = ask.answer("CABRILLO MODE OF " + mode, "CABRILLO MODE OF LOGGED MODE \"" + mode +
                                "\" (CW, PH, FM, RY, DG) ", oneOf({"CW", "PH", "FM", "RY", "DG"}), "NO SUCH MODE.");
    codes.adif = ask.answer("ADIF MODE OF " + mode, "ADIF MODE OF LOGGED MODE \"" + mode + "\" (E.G. PSK) ",
                            wordAnswer, "LETTERS AND DIGITS ONLY.");
    modeOf[mode] = codes;
  };

  std::vector<ExportWarning> warnings = logged.warnings;
  std::vector<ExportQso> qsos;
  for (const LoggedQso& l : logged.qsos) {
    std::optional<std::string> sheet = sheetOfRecord(l.band);
    if (!sheet) warnings.push_back({l.number, "BAND \"" + l.band + "\" IS NO LOG SHEET OF THE CONTEST"});
    std::string bandName = sheet ? *sheet : l.band;
    resolveBand(bandName);
    resolveMode(l.mode);
    qsos.push_back({l, bandOf[bandName], modeOf[upperCase(l.mode)], sentExchange(sentPattern, l.number)});
  }

  std::vector<ExportQso> inOrder;
  {
    std::vector<LoggedQso> sorted = chronological(logged.qsos);
    std::map<int, const ExportQso*> byNumber;
    for (const ExportQso& q : qsos) byNumber[q.logged.number] = &q;
    for (const LoggedQso& l : sorted) inOrder.push_back(*byNumber[l.number]);
  }

  std::string base = exportBaseName(state.contestName);
  const std::pair<std::string, std::string> outputs[] = {
      {base + ".LOG", composeCabrillo(station, inOrder)},
      {base + ".ADI", composeAdif(station, inOrder)},
  };
  if (ask.changed()) {
    status = disk.writeFile(kAnswersFile, composeExportAnswers(answers));
    if (!status.ok()) return fail(screen, status.message());
  }
  for (const auto& [name, contents] : outputs) {
    status = disk.writeFile(name, contents);
    if (!status.ok()) return fail(screen, status.message());
  }

  std::stable_sort(warnings.begin(), warnings.end(),
                   [](const ExportWarning& a, const ExportWarning& b) { return a.qso < b.qso; });
  for (const ExportWarning& w : warnings) screen.line("QSO #" + formatNumber(w.qso) + ": " + w.text);
  screen.line("WRITTEN: " + base + ".LOG AND " + base + ".ADI WITH" + formatNumber(static_cast<long>(qsos.size())) +
              "QSOS");
  if (!warnings.empty()) {
    screen.print(std::to_string(warnings.size()) + " WARNING(S): MEND THE FILES BEFORE YOU SEND THEM.");
    screen.bellLine();
  }
  return kExportDone;
}

}  // namespace qso
