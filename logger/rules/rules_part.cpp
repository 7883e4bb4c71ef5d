#include "rules/rules_part.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>

#include "contest/call_parts.h"
#include "contest/call_prefix.h"
#include "contest/country_file_source.h"
#include "contest/field_kind.h"
#include "contest/setup_file.h"
#include "core/entry_line.h"
#include "core/messages.h"
#include "core/other_logs.h"
#include "contest/number_format.h"
#include "core/operating_time.h"
#include "contest/program_end.h"
#include "entry/call_sign.h"
#include "entry/dupe_table.h"
#include "entry/edit_qso.h"
#include "entry/qso_entry.h"
#include "contest/file_names.h"
#include "contest/qso_record.h"
#include "contest/qso_companion.h"
#include "core/clock.h"

namespace qso::rules {

namespace {

std::string upper(std::string text) {
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

std::vector<std::string> wordsOf(const std::string& text) {
  std::vector<std::string> words;
  std::size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && text[i] == ' ') ++i;
    std::size_t start = i;
    while (i < text.size() && text[i] != ' ') ++i;
    if (i > start) words.push_back(text.substr(start, i - start));
  }
  return words;
}

std::string joined(const std::vector<std::string>& words) {
  std::string text;
  for (const std::string& word : words) text += (text.empty() ? "" : " ") + word;
  return text;
}

bool isTime(const std::string& word) {
  if (word.size() != 4) return false;
  for (char c : word)
    if (!std::isdigit(static_cast<unsigned char>(c))) return false;
  return true;
}

// The rest of the entry line, from the token now taken.
std::string restOfLine(ContestState& s) {
  std::vector<std::string> words;
  while (!s.token.empty()) {
    words.push_back(s.token);
    nextToken(s);
  }
  return joined(words);
}

// The mode as the rules name it, from the mode the operator typed.
std::string modeOfTyped(const std::string& typed, const std::vector<std::string>& modes) {
  std::string m = upper(typed);
  std::string mode = m;
  if (m == "SSB" || m == "USB" || m == "LSB" || m == "AM" || m == "PH" || m == "FON") mode = "PH";
  else if (m == "RTT" || m == "RTTY" || m == "RY") mode = "RY";
  else if (m == "FT8" || m == "FT4" || m == "PSK" || m == "DIG" || m == "DG" || m == "DAT") mode = "DG";
  for (const std::string& known : modes)
    if (known == mode) return mode;
  // A contest of one mode counts every QSO in it.
  return modes.size() == 1 ? modes.front() : mode;
}

// The call check of the dupe table, which takes a portable designator only
// after the call: "KH6/W1ABC" is checked, and kept in the table, as
// "W1ABC/KH6", the same station in the same place.  The rules see the call
// as typed.
void checkCallAsTyped(ContestState& s) {
  std::string typed = s.checkedCall;
  checkCall(s);
  if (s.entryStatus != kStatusInvalid) return;
  bool query = !typed.empty() && typed.back() == '?';
  std::string call = query ? typed.substr(0, typed.size() - 1) : typed;
  std::size_t slash = call.find('/');
  if (slash == std::string::npos || slash == 0 || slash + 1 == call.size() || call.find('/', slash + 1) != std::string::npos)
    return;
  s.checkedCall = call.substr(slash + 1) + "/" + call.substr(0, slash) + (query ? "?" : "");
  checkCall(s);
  s.callToLog = call;
}

// A call the dupe table found on the sheet that the rules took as no dupe
// (N8BJQ/KH9 after N8BJQ): it gets an entry of its own at the end of the
// chain, so that the table keeps one entry per QSO, as X, EDIT and the
// resume expect.
void toChainEnd(ContestState& s) {
  if (s.entryStatus != kStatusStop) return;
  while (s.slotLink[s.currentSlot] != 0) s.currentSlot = s.slotLink[s.currentSlot];
  s.entryStatus = kStatusNewChain;
}

}  // namespace

RulesPart::RulesPart(Station& station, Disk& disk, ContestLog& log, std::optional<contest::Rules> chosen)
    : station_(station), disk_(disk), log_(log), chosen_(std::move(chosen)) {}

// The country file of the contest folder, QSOKEEPER_CTY's or Debian's; said
// at start, and the run ends when none serves.
void RulesPart::loadCountryFile() {
  contest::CountryFileLoad load = contest::findCountryFile(".", std::getenv(contest::kCountryFileVariable));
  if (!load.file)
    fault(load.error + ". INSTALL THE PACKAGE hamradio-files, OR NAME A cty.dat IN " +
          contest::kCountryFileVariable);
  countryFile_ = load.file;
  station_.screen.line(contest::countryFileLine(*countryFile_));
}

void RulesPart::makeEngine(contest::Rules rules, contest::Station station) {
  countryList_ = contest::countryListOf(rules);
  engine_ = std::make_unique<contest::Engine>(std::move(rules), std::move(station), lookup(countryList_),
                                              &contest::wpxPrefix);
}

// No lookup where the rules read no country file.
contest::CallLookup RulesPart::lookup(contest::CountryList list) const {
  return countryFile_ ? contest::callLookupOf(countryFile_, list) : contest::CallLookup();
}

bool RulesPart::setUp(double freeBytes) {
  if (!chosen_) return false;
  ContestState& s = station_.state;
  Screen& screen = station_.screen;
  const contest::Rules& rules = *chosen_;
  screen.line();
  if (contest::needsCountryFile(rules)) loadCountryFile();
  screen.line();
  s.hardCopyAnswer = screen.ask("WANT HARD COPY WHILE LOGGING (Y/N) ");
  if (s.hardCopy()) screen.ask("TURN ON PRINTER. <CR> WHEN READY ");
  screen.line();
  s.contestName = rules.name;
  screen.line("CONTEST: " + rules.name + (rules.title.empty() ? "" : " (" + rules.title + ")"));

  contest::Station station;
  contest::CallLookup lookup = this->lookup(contest::countryListOf(rules));
  for (;;) {
    screen.line();
    std::string call = upper(screen.ask("YOUR CALL "));
    bool plain = !call.empty() && call.size() <= 12;
    for (char c : call) plain &= std::isalnum(static_cast<unsigned char>(c)) || c == '/';
    // Without a country file, a call is a call by its form alone.
    contest::CallParts parts = contest::splitCall(call);
    bool known = lookup ? lookup(call).has_value() : parts.valid && !contest::upToLastDigit(parts.home).empty();
    if (plain && known) {
      station.call = call;
      break;
    }
    screen.print("NOT A CALL");
    screen.bellLine();
  }
  while (const contest::Ask* ask = contest::nextQuestion(rules, station, lookup)) {
    // The screen adds its own "? ".
    std::string prompt = ask->prompt;
    while (!prompt.empty() && (prompt.back() == '?' || prompt.back() == ' ')) prompt.pop_back();
    std::string answer = upper(screen.ask(prompt + " "));
    std::optional<std::string> value = contest::asKind(ask->kind, answer, rules.lists);
    if (!value) {
      screen.print("NOT A " + upper(ask->kind));
      screen.bellLine();
      continue;
    }
    station.answers[ask->key] = *value;
  }

  // The sheets are the rules' bands, or each band and mode where a station
  // counts once per band and mode: "20CW".
  std::vector<std::string> sheets;
  for (const std::string& band : rules.bands) {
    if (rules.sheets == contest::Scope::bandMode)
      for (const std::string& mode : rules.modes) sheets.push_back(band + mode);
    else sheets.push_back(band);
  }
  if (!createNewContest(s, static_cast<int>(sheets.size()), freeBytes)) fault("TOO MANY LOG SHEETS FOR THE MEMORY");
  std::string bandList;
  for (int sheet = 1; sheet <= s.sheets(); ++sheet) {
    s.bandName[sheet] = sheets[static_cast<std::size_t>(sheet - 1)];
    s.pointsPerQso[sheet] = 1;
    s.sheetQsoCount[sheet] = 0;
    s.multiplierCount[sheet] = 0;
    bandList += s.bandName[sheet] + "  ";
  }
  screen.line();
  screen.line("LOG SHEETS BY THE RULES: " + bandList);
  s.nextQsoNumber = 1;
  s.separateMultipliers = 0;
  s.wholeExchangeAnswer = "N";

  check(disk_.writeFile(kContestRulesFileName,
                        contest::writeSetup(rules, station, countryFile_ ? countryFile_->version() : "")));
  makeEngine(rules, std::move(station));
  screen.line();
  screen.line("SPACE IS AVAILABLE FOR APPROXIMATELY" + formatReal(s.slotCapacity) + "CONTACTS.  GOOD LUCK!");
  return true;
}

void RulesPart::resumed() {
  std::string text;
  DiskStatus read = disk_.readFile(kContestRulesFileName, &text);
  if (read == DiskFault::notFound) {
    if (chosen_)
      fault("THIS CONTEST WAS SET UP WITHOUT RULES: IT CANNOT BE RESUMED AS " + chosen_->name);
    return;
  }
  check(read);
  auto setup = contest::readSetup(text, kContestRulesFileName);
  if (const auto* error = std::get_if<contest::RulesError>(&setup)) fault(error->text());
  contest::ContestSetup& kept = std::get<contest::ContestSetup>(setup);
  // Rules left from an earlier contest in the folder, set up without them
  // since, are not this contest's.
  if (upper(kept.rules.name) != upper(station_.state.contestName)) {
    if (chosen_) fault("THIS CONTEST WAS SET UP WITHOUT RULES: IT CANNOT BE RESUMED AS " + chosen_->name);
    return;
  }
  if (chosen_ && upper(chosen_->name) != upper(kept.rules.name))
    fault("THIS CONTEST WAS SET UP AS " + kept.rules.name + ", NOT " + chosen_->name);
  station_.screen.line();
  if (contest::needsCountryFile(kept.rules)) loadCountryFile();
  if (countryFile_ && !kept.countryFileVersion.empty() && countryFile_->version() != kept.countryFileVersion)
    station_.screen.line("SET UP WITH THE COUNTRY FILE OF VERSION " + kept.countryFileVersion);
  station_.screen.line("CONTEST RULES: " + kept.rules.name + " FOR " + kept.station.call);
  makeEngine(std::move(kept.rules), std::move(kept.station));
}

std::string RulesPart::ruleBand(const std::string& name) const {
  if (engine_->rules().sheets != contest::Scope::bandMode) return name;
  for (const std::string& mode : engine_->rules().modes)
    if (name.size() > mode.size() && name.compare(name.size() - mode.size(), mode.size(), mode) == 0)
      return name.substr(0, name.size() - mode.size());
  return name;
}

std::string RulesPart::ruleMode(const std::string& name) const {
  if (engine_->rules().sheets == contest::Scope::bandMode)
    for (const std::string& mode : engine_->rules().modes)
      if (name.size() > mode.size() && name.compare(name.size() - mode.size(), mode.size(), mode) == 0) return mode;
  return modeOfTyped(station_.state.currentMode, engine_->rules().modes);
}

std::string RulesPart::ruleBand(int sheet) const { return ruleBand(station_.state.bandName[sheet]); }

std::string RulesPart::ruleMode(int sheet) const { return ruleMode(station_.state.bandName[sheet]); }

std::string RulesPart::teamScoreLine(const std::vector<TeamQso>& qsos) const {
  contest::Engine team(engine_->rules(), engine_->station(), lookup(countryList_),
                       &contest::wpxPrefix);
  std::uint32_t id = 0;
  for (const TeamQso& qso : qsos) {
    std::string mode = ruleMode(qso.sheet);
    contest::ExchangeResult exchange = team.parseExchange(qso.report + " " + qso.multiplier, mode);
    if (!exchange.ok()) continue;
    team.add(++id, contest::Qso{qso.call, ruleBand(qso.sheet), mode, exchange.fields});
  }
  return "TEAM: " + team.claimedScoreLine();
}

void RulesPart::logOpened() {
  if (!engine_) return;
  ContestState& s = station_.state;
  for (int n = 1; n < static_cast<int>(s.nextQsoNumber); ++n) {
    std::optional<QsoCompanion> companion = log_.readCompanion(n);
    if (!companion || companion->multiplier == "*" || companion->sheet < 1 || companion->sheet > s.sheets()) continue;
    QsoRecord record = log_.readQsoRecord(n);
    std::string call = joined(wordsOf(record.call));
    std::string mode = ruleMode(companion->sheet);
    contest::ExchangeResult exchange =
        engine_->parseExchange(companion->report + " " + companion->multiplier, mode);
    if (!exchange.ok()) continue;
    engine_->add(static_cast<std::uint32_t>(n), contest::Qso{call, ruleBand(companion->sheet), mode, exchange.fields});
  }
}

// The exchange from TYPED, each field missing or of the wrong kind asked
// for by its name.  False when a line read for it was aborted.
bool RulesPart::takeExchange(const std::string& typedText, const std::string& mode, contest::ExchangeResult* result) {
  ContestState& s = station_.state;
  Screen& screen = station_.screen;
  std::vector<std::string> words = wordsOf(upper(typedText));
  for (;;) {
    if (words.empty()) {
      screen.print("REPORT (OR FULL EXCH)? ");
      readEntryLine(station_);
      if (s.entryStatus == kStatusStop) return false;
      words = wordsOf(upper(restOfLine(s)));
      continue;
    }
    *result = engine_->parseExchange(joined(words), mode);
    if (result->ok()) return true;
    using Problem = contest::ExchangeResult::Problem;
    if (result->problem == Problem::extra) {
      screen.print("TOO MUCH: " + result->word);
      screen.bellLine();
      words.clear();
      continue;
    }
    // Where the answer goes: in place of the word of the wrong kind, or
    // before a time typed at the end, or at the end.
    std::size_t at = words.size();
    // A time typed after a field left out is no field of the wrong kind.
    bool beforeTime = isTime(words.back()) && (result->problem == Problem::missing || result->word == words.back());
    if (beforeTime) {
      at = words.size() - 1;
    } else if (result->problem == Problem::wrongKind) {
      for (std::size_t w = words.size(); w-- > 0;)
        if (words[w] == result->word) {
          at = w;
          break;
        }
      if (at < words.size()) words.erase(words.begin() + static_cast<long>(at));
    }
    screen.print(upper(result->field) + "? ");
    readEntryLine(station_);
    if (s.entryStatus == kStatusStop) return false;
    std::vector<std::string> answer = wordsOf(upper(restOfLine(s)));
    if (answer.empty() && result->problem == Problem::wrongKind) at = words.size();
    words.insert(words.begin() + static_cast<long>(std::min(at, words.size())), answer.begin(), answer.end());
  }
}

// CALL?: the sheets on which the call still gives points or a multiplier.
void RulesPart::showPreview() {
  ContestState& s = station_.state;
  Screen& screen = station_.screen;
  screen.line();
  screen.at(2, s.callToLog + " NEEDED ON:");
  screen.line();
  for (int p = 1; p <= s.sheets(); ++p) {
    contest::Outcome outcome = engine_->preview(contest::Qso{s.callToLog, ruleBand(p), ruleMode(p), {}});
    if (outcome.dupe) continue;
    screen.at(p == s.sheet() ? 10 : 11, p == s.sheet() ? "* " : " ");
    screen.line(s.bandName[p]);
  }
  screen.line();
}

void RulesPart::logQso() {
  ContestState& s = station_.state;
  Screen& screen = station_.screen;
  s.checkedCall = s.callToLog = s.token;
  s.newMultiplierMark = std::string(kOldMultiplierMark);
  checkCallAsTyped(s);
  switch (s.entryStatus) {
    case kStatusStop:
      // The dupe table packs N8BJQ/KH9 and PA/N8BJQ as N8BJQ; the rules
      // weigh the whole call, below.
      break;
    case kStatusQuery: {
      std::string call = s.callToLog;
      if (!call.empty() && call.back() == '?') call.pop_back();
      s.callToLog = upper(call);
      showPreview();
      return;
    }
    case kStatusInvalid: rejectEntry(station_); return;
    default: break;
  }
  int sheet = s.sheet();
  std::string call = upper(s.callToLog);
  std::string band = ruleBand(sheet), mode = ruleMode(sheet);
  // Another position of the team logged it on this sheet.
  if (station_.otherLogs) {
    std::optional<OtherQso> other = station_.otherLogs->workedOn(s.bandName[sheet], s.packedCall);
    if (other) {
      showDupeBanner(station_);
      screen.line(" WORKED BY " + other->position + " AS QSO #" + formatNumber(other->qso) + "AT " + other->time);
      return;
    }
  }
  // A dupe by the rules (once a contest, say) is known before the exchange.
  if (engine_->preview(contest::Qso{call, band, mode, {}}).dupe) {
    showDupeBanner(station_);
    return;
  }
  toChainEnd(s);
  if (!hasRoomToStore(s)) {
    screen.print("DUPE TABLE FULL. QSO NOT LOGGED.");
    screen.bellLine();
    return;
  }
  nextToken(s);
  std::string typed = restOfLine(s);
  if (typed.empty()) screen.print(" -OK- ");
  contest::ExchangeResult exchange;
  if (!takeExchange(typed, mode, &exchange)) return;
  if (s.clockInUse()) {
    readClock(station_);
  } else if (!exchange.time.empty()) {
    s.currentTime = exchange.time;
  } else {
    screen.print("UTC? ");
    readEntryLine(station_);
    if (s.entryStatus == kStatusStop) return;
    s.currentTime = s.token;
  }

  // The exchange as the rules read it, its last field where the
  // multiplier goes, so that the record and the companion hold it whole.
  std::vector<std::string> values;
  for (const auto& field : exchange.fields) values.push_back(field.second);
  s.multiplier = values.empty() ? std::string() : values.back();
  if (!values.empty()) values.pop_back();
  s.report = joined(values);

  s.undoSlot = s.currentSlot;
  s.undoSheet = sheet;
  s.undoMultiplier = s.multiplier;
  storeCall(s);
  contest::Outcome outcome =
      engine_->add(static_cast<std::uint32_t>(s.nextQsoNumber), contest::Qso{call, band, mode, exchange.fields});
  for (const contest::NewMultiplier& news : outcome.newMultipliers)
    screen.line(" * NEW MULTIPLIER: " + news.text() + " *");
  if (!outcome.newMultipliers.empty()) s.newMultiplierMark = std::string(kNewMultiplierMark);
  if (s.hardCopy()) printLogLine(station_);
  // The record's 15 bytes keep the exchange whole rather than the mark.
  s.newMultiplierMark = std::string(kOldMultiplierMark);
  s.recordNumber = s.nextQsoNumber;
  writeLogRecord(station_, log_);
  s.sheetQsoCount[sheet] += 1;
  s.nextQsoNumber += 1;
}

void RulesPart::showClaimedScore() {
  station_.screen.line(engine_->claimedScoreLine());
}

RulesScore RulesPart::rulesScore() const {
  const ContestState& s = station_.state;
  const bool byMode = engine_->rules().sheets == contest::Scope::bandMode;
  auto counts = engine_->countsByBandAndMode();
  RulesScore score;
  score.showMultipliers = engine_->scoresMultipliers();
  for (int p = 1; p <= s.sheets(); ++p) {
    SheetScore sheet;
    std::string band = ruleBand(p), mode = byMode ? ruleMode(p) : std::string();
    int least = 0, most = 0;
    for (const auto& [key, count] : counts) {
      if (key.first != band || (byMode && key.second != mode) || count.qsos == 0) continue;
      least = sheet.qsos == 0 ? count.leastPoints : std::min(least, count.leastPoints);
      most = sheet.qsos == 0 ? count.mostPoints : std::max(most, count.mostPoints);
      sheet.qsos += static_cast<long>(count.qsos);
      sheet.points += static_cast<long>(count.points);
      sheet.multipliers += static_cast<long>(count.multipliers);
    }
    if (sheet.qsos > 0 && least == most) sheet.pointsPerQso = least;
    score.totalQsos += sheet.qsos;
    score.sheets.push_back(sheet);
  }
  contest::Score total = engine_->score();
  score.totalPoints = static_cast<long>(total.points);
  score.totalMultipliers = static_cast<long>(total.multipliers);
  score.formula = engine_->formulaInFigures();
  score.claimed = total.claimed;
  return score;
}

void RulesPart::showStatus(bool listed) {
  ContestState& s = station_.state;
  Screen& screen = station_.screen;
  int sheet = s.sheet();
  RulesScore score = rulesScore();
  std::vector<contest::NewMultiplier> worked = engine_->multipliersOn(ruleBand(sheet), ruleMode(sheet));
  screen.clear();
  screen.line();
  screen.line("DATE= " + s.currentDate + "  BAND= " + s.bandName[sheet] + "  MODE= " + s.currentMode);
  screen.line(" MULTIPLIERS WORKED= " + formatNumber(static_cast<long>(worked.size())) +
              "  CONTACTS= " + formatNumber(score.sheets[static_cast<std::size_t>(sheet - 1)].qsos));
  screen.line();
  if (!listed) return;
  screen.line("------ MULTIPLIERS WORKED ------");
  // Five to a line: a name and its value ("COUNTRY DL") is wider than the
  // plain table's words.
  int column = 1;
  for (const contest::NewMultiplier& m : worked) {
    screen.at(column, m.text());
    column += 16;
    if (column > 65) {
      column = 1;
      screen.line();
    }
  }
  if (column > 1) screen.line();
}

void RulesPart::showScore() {
  qso::showScore(station_, rulesScore());
  showClaimedScore();
}

namespace {

// An item's label and value in the edit's columns; a longer label pushes
// the value one blank beyond it.
void showItem(Screen& screen, const std::string& label, const std::string& value) {
  screen.at(5, label);
  int end = 5 + static_cast<int>(label.size());
  screen.at(end >= 14 ? end + 1 : 14, value);
}

void editItem(Screen& screen, const std::string& label, std::string& value) {
  showItem(screen, label, value);
  std::string answer = screen.ask("");
  if (!answer.empty()) value = answer;
}

}  // namespace

void RulesPart::edit() {
  ContestState& s = station_.state;
  Screen& screen = station_.screen;
  nextToken(s);
  std::string typedNumber = s.token;
  if (typedNumber.empty()) typedNumber = screen.ask("WHAT QSO# DO YOU WANT TO EDIT ");
  double number = std::floor(leadingNumber(typedNumber));
  if (!(number > 0 && number < s.nextQsoNumber)) {
    rejectQsoNumber(station_);
    return;
  }
  const int n = static_cast<int>(number);

  screen.clear();
  QsoRecord record = log_.readQsoRecord(n);
  std::optional<QsoCompanion> companion = log_.readCompanion(n);
  const int sheet = log_.recordSheet(n);
  std::string date = fieldWord(record.date, 1), time = fieldWord(record.time, 1), call = fieldWord(record.call, 1);
  std::string band = sheet != 0 ? s.bandName[sheet] : fieldWord(record.band, 1), mode = fieldWord(record.mode, 1);
  const bool wasDeleted = call == "*";
  // The exchange's fields as the rules read the companion's whole text; a
  // text they cannot read (a deleted QSO's lost its last field) gives its
  // words to the fields in order.
  std::vector<std::pair<std::string, std::string>> fields;
  if (companion && sheet != 0) {
    contest::ExchangeResult read =
        engine_->parseExchange(companion->report + " " + companion->multiplier, ruleMode(sheet));
    if (read.ok()) fields = read.fields;
  }
  if (fields.empty()) {
    std::vector<std::string> words = wordsOf(companion ? companion->report + " " + companion->multiplier : "");
    std::erase(words, "*");
    for (const contest::FieldRule* field : engine_->fields()) {
      std::size_t at = fields.size();
      fields.emplace_back(field->name, at < words.size() ? words[at] : std::string());
    }
  }
  const std::string before[] = {date, time, call, band, mode};

  screen.line();
  const char* labels[] = {"DATE:", "TIME:", "CALL:", "BAND:", "MODE:"};
  for (int i = 0; i < 5; ++i) {
    showItem(screen, labels[i], before[i]);
    screen.line();
  }
  for (const auto& [name, value] : fields) {
    showItem(screen, upper(name) + ":", value);
    screen.line();
  }
  screen.line();
  if (screen.ask("CHANGE THIS RECORD (Y/N) ") != "Y") {
    screen.clear();
    return;
  }
  if (sheet == 0) {
    screen.bell();
    screen.line("INVALID BAND");
    return;
  }
  s.undoSlot = 0;

  showEditInstructions(screen);
  editItem(screen, "DATE:", date);
  editItem(screen, "TIME:", time);
  editItem(screen, "CALL:", call);
  editItem(screen, "BAND:", band);
  editItem(screen, "MODE:", mode);
  call = upper(call);
  band = upper(band);
  for (auto& [name, value] : fields) editItem(screen, upper(name) + ":", value);

  // The sheet it goes to, as the Parts' EDIT tells it.
  int target = band == before[3] ? sheet : sheetNamed(s, band);
  if (target == 0 && band == fieldWord(record.band, 1)) target = sheet;
  if (target == 0) {
    screen.bell();
    screen.line("INVALID BAND");
    return;
  }
  const bool toDelete = call == "*";
  // The fields as the entry line takes them: one missing or of the wrong
  // kind is asked for by its name.
  contest::ExchangeResult exchange;
  std::vector<std::string> values;
  for (const auto& field : fields) values.push_back(field.second);
  if (!toDelete && !takeExchange(joined(values), ruleMode(target), &exchange)) return;
  // A deleted QSO keeps every field in the report, for an edit that brings
  // it back; the multiplier's place holds the mark of a deleted one.
  std::string multiplier = "*";
  if (!toDelete) {
    values.clear();
    for (const auto& field : exchange.fields) values.push_back(field.second);
    multiplier = values.empty() ? std::string() : values.back();
    if (!values.empty()) values.pop_back();
  }
  std::string report = joined(wordsOf(joined(values)));

  screen.line("  " + date + "  " + time + "  " + call + "  " + band + "  " + mode + "  " + report + "  " + multiplier);
  screen.line();
  if (screen.ask("OK (Y/N) ") != "Y") {
    screen.clear();
    reportAborted(station_);
    return;
  }

  const ContestState tablesBefore = s;
  const real sheetBefore = s.currentSheet;
  // The rules' dupe decision for the QSO as edited, weighed without itself.
  const contest::Qso* wasCounted = engine_->logged(static_cast<std::uint32_t>(n));
  const std::optional<contest::Qso> old = wasCounted ? std::optional<contest::Qso>(*wasCounted) : std::nullopt;
  auto putBack = [&] {
    if (old) engine_->add(static_cast<std::uint32_t>(n), *old);
  };
  contest::Qso edited{call, ruleBand(target), ruleMode(target), exchange.fields};
  if (!toDelete) {
    s.checkedCall = call;
    s.currentSheet = static_cast<real>(target);
    checkCallAsTyped(s);
    bool invalid = s.entryStatus == kStatusInvalid || s.entryStatus == kStatusQuery;
    engine_->remove(static_cast<std::uint32_t>(n));
    bool dupe = engine_->preview(edited).dupe;
    putBack();
    if (invalid || dupe) {
      s.currentSheet = sheetBefore;
      if (invalid) {
        screen.bell();
        screen.line("INVALID CALL SIGN");
      } else {
        showDupeBanner(station_);
      }
      return;
    }
    if (wasDeleted || call != before[2] || target != sheet) {
      toChainEnd(s);
      if (!storeCall(s)) {
        s = tablesBefore;
        screen.bell();
        screen.line("DUPE TABLE FULL. RECORD NOT CHANGED.");
        return;
      }
      s.sheetQsoCount[target] += 1;
    }
  }
  if (!wasDeleted && (toDelete || call != before[2] || target != sheet)) {
    s.checkedCall = before[2];
    s.currentSheet = static_cast<real>(sheet);
    checkCallAsTyped(s);
    if (s.entryStatus == kStatusStop) markCallRemoved(s);
    s.sheetQsoCount[sheet] -= 1;
  }
  s.currentSheet = sheetBefore;
  s.entryStatus = kStatusNewHead;
  if (toDelete) {
    engine_->remove(static_cast<std::uint32_t>(n));
  } else {
    contest::Outcome outcome = engine_->edit(static_cast<std::uint32_t>(n), edited);
    for (const contest::NewMultiplier& news : outcome.newMultipliers)
      screen.line(" * NEW MULTIPLIER: " + news.text() + " *");
  }

  QsoRecord rewritten;
  rewritten.date = recordDate(date);
  rewritten.time = time;
  rewritten.call = call;
  rewritten.band = target == sheet ? record.band : s.bandName[target];
  rewritten.mode = mode;
  rewritten.exchange = exchangeText(report, kOldMultiplierMark, multiplier);
  QsoCompanion written;
  written.sheet = target;
  written.report = report;
  written.multiplier = multiplier;
  written.frequencyHz = companion ? companion->frequencyHz : 0;
  // A QSO moved to another band is no longer on its frequency.
  if (target != sheet && ruleBand(target) != ruleBand(sheet)) written.frequencyHz = 0;
  log_.rewriteQso(n, rewritten, written, tablesCheck(tablesBefore));
  if (s.hardCopy()) {
    QsoRecord stored = parseQsoRecord(formatQsoRecord(rewritten));
    station_.printer.printLine("  ** EDIT ON REC #" + formatNumber(n) + ": " + stored.date + " " + stored.time + " " +
                               stored.call + " " + stored.band + " " + stored.mode + " " + stored.exchange);
  }
}

}  // namespace qso::rules
