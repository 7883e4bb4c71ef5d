#include "rules/rules_part.h"

#include <cctype>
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
#include "entry/qso_entry.h"
#include "contest/file_names.h"
#include "contest/qso_record.h"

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

void RulesPart::edited() {
  contest::Rules rules = engine_->rules();
  contest::Station station = engine_->station();
  makeEngine(std::move(rules), std::move(station));
  logOpened();
}

// The exchange from TYPED, each field missing or of the wrong kind asked
// for by its name.  False when a line read for it was aborted.
bool RulesPart::takeExchange(const std::string& typedText, contest::ExchangeResult* result) {
  ContestState& s = station_.state;
  Screen& screen = station_.screen;
  std::vector<std::string> words = wordsOf(upper(typedText));
  std::string mode = ruleMode(s.sheet());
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
    case kStatusStop: showDupeBanner(station_); return;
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
  if (!hasRoomToStore(s)) {
    screen.print("DUPE TABLE FULL. QSO NOT LOGGED.");
    screen.bellLine();
    return;
  }
  nextToken(s);
  std::string typed = restOfLine(s);
  if (typed.empty()) screen.print(" -OK- ");
  contest::ExchangeResult exchange;
  if (!takeExchange(typed, &exchange)) return;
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

}  // namespace qso::rules
