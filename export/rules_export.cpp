#include "export/rules_export.h"

#include <cstdlib>
#include <utility>

#include "contest/country_file_source.h"

#include "contest/call_prefix.h"
#include "contest/file_names.h"
#include "export/formats/exchange_layout.h"
#include "export/formats/text_cleanup.h"

namespace qso {
namespace {

// The rules' band a QSO's band is, by the names a sheet takes ("20",
// "144", "10G"); empty when the contest has no such band.
std::string rulesBand(const contest::Rules& rules, const AmateurBand* band) {
  for (const std::string& name : rules.bands)
    if (band && bandNamed(name) == band) return name;
  return "";
}

// Whether the rules' field takes a value of `kind`.
bool isZoneField(const contest::FieldRule& field, std::string_view kind) {
  for (const std::string& k : field.kinds)
    if (k == kind) return true;
  return false;
}

std::string problemText(const contest::ExchangeResult& parsed, const std::string& typed, const std::string& name) {
  using P = contest::ExchangeResult::Problem;
  std::string field = upperCase(parsed.field);
  switch (parsed.problem) {
    case P::missing: return "NO " + field + " IN THE EXCHANGE \"" + typed + "\" BY THE " + name + " RULES: NOT SCORED";
    case P::wrongKind: return field + " \"" + parsed.word + "\" IS NOT ONE BY THE " + name + " RULES: NOT SCORED";
    case P::extra: return "\"" + parsed.word + "\" IS BEYOND THE " + name + " EXCHANGE \"" + typed + "\": NOT SCORED";
    case P::none: break;
  }
  return "";
}

}  // namespace

RulesOfLog readRulesOfLog(Disk& disk) {
  RulesOfLog result;
  std::string text;
  DiskStatus status = disk.readFile(kContestRulesFileName, &text);
  if (status == DiskFault::notFound) return result;
  if (!status.ok()) {
    result.fault = std::string(kContestRulesFileName) + ": " + status.message();
    return result;
  }
  auto read = contest::readSetup(text, kContestRulesFileName);
  if (auto* error = std::get_if<contest::RulesError>(&read)) result.fault = error->text();
  else result.setup = std::move(std::get<contest::ContestSetup>(read));
  return result;
}

bool rulesNeedCountries(const contest::Rules& rules) { return contest::needsCountryFile(rules); }

std::string loadRulesExport(Screen& screen, contest::ContestSetup setup, const std::string& source,
                            std::optional<RulesExport>& rules) {
  const contest::Rules& r = setup.rules;
  // Read only where the rules look a call up: it is a third of a megabyte.
  contest::CountryFileLoad cty;
  if (rulesNeedCountries(r)) cty = contest::findCountryFile(".", std::getenv(contest::kCountryFileVariable));
  if (!cty.file && rulesNeedCountries(r))
    return cty.error + " THE " + r.name + " RULES NEED THE COUNTRY FILE: INSTALL hamradio-files OR NAME ONE IN " +
           contest::kCountryFileVariable + ".";
  if (cty.file) screen.line(contest::countryFileLine(*cty.file));
  // Another file may put a call in another country than the logger did.
  const std::string& kept = setup.countryFileVersion;
  if (cty.file && !kept.empty() && kept != cty.file->version())
    screen.line("THE CONTEST WAS LOGGED WITH COUNTRY FILE VERSION " + kept + ": ITS SCORE MAY DIFFER.");
  screen.line("SCORED BY THE " + r.name + " RULES KEPT IN " + source);
  contest::CallLookup lookup = cty.file ? contest::callLookupOf(cty.file, countryListOf(r)) : contest::CallLookup();
  rules.emplace(std::move(setup), std::move(lookup));
  return "";
}

void giveRulesAnswers(ExportAnswers& answers, const RulesExport& rules, const std::vector<std::string>& sheets) {
  const contest::ContestSetup& setup = rules.setup();
  answers.values["CALLSIGN"] = setup.station.call;
  answers.values["CONTEST"] = setup.rules.name;
  for (const auto& [label, value] : rules.knownSent(templateFor(setup.rules.name)))
    answers.values["SENT " + label] = value;
  for (const auto& [key, band] : sheetBandAnswers(setup.rules, sheets)) answers.values[key] = band;
}

std::map<std::string, std::string> sheetBandAnswers(const contest::Rules& rules, const std::vector<std::string>& sheets) {
  std::map<std::string, std::string> answers;
  for (const std::string& sheet : sheets)
    for (const std::string& band : rules.bands)
      for (const std::string& mode : rules.modes)
        if (sheet == band + mode && bandNamed(band)) answers["BAND OF " + sheet] = band;
  return answers;
}

RulesExport::RulesExport(contest::ContestSetup setup, contest::CallLookup lookup)
    : setup_(std::move(setup)),
      lookup_(lookup ? std::move(lookup) : [](std::string_view) { return std::optional<contest::CallInfo>(); }),
      engine_(setup_.rules, setup_.station, lookup_, [](std::string_view call) { return contest::wpxPrefix(call); }) {}

std::map<std::string, std::string> RulesExport::knownSent(const ContestTemplate& layout) const {
  std::map<std::string, std::string> known;
  std::optional<contest::CallInfo> mine = lookup_(setup_.station.call);
  const std::map<std::string, std::string>& answers = setup_.station.answers;
  // The zone a station sends is its own, where the rules' field takes
  // nothing but a zone (or an IARU society, which a member station
  // sends instead: it is asked then): CQ WW's, IARU's, not CQ 160's,
  // where a W/VE station sends its state.
  std::string zone;
  for (const contest::FieldRule* field : engine_.fields()) {
    bool zonesOnly = true;
    for (const std::string& k : field->kinds)
      zonesOnly = zonesOnly && (k == "cq-zone" || k == "itu-zone" || k == "society");
    if (!zonesOnly || !mine) continue;
    if (isZoneField(*field, "cq-zone")) zone = std::to_string(mine->cqZone);
    else if (isZoneField(*field, "itu-zone")) zone = std::to_string(mine->ituZone);
  }
  for (const TemplateField& sent : layout.sent) {
    if (!zone.empty() && (sent.kind == FieldKind::zone || sent.label.find("ZONE") != std::string::npos)) {
      known[sent.label] = zone;
    } else if (sent.kind == FieldKind::location) {
      auto county = answers.find("county");
      if (county != answers.end() && !county->second.empty()) known[sent.label] = county->second;
    }
  }
  return known;
}

void RulesExport::takeQso(const LoggedQso& l, const ContestTemplate& layout, ExportQso& q,
                          std::vector<ExportWarning>& warnings) {
  auto warn = [&](std::string text) { warnings.push_back({l.number, std::move(text), l.position}); };
  std::string asTyped = trimmed(l.report + " " + l.multiplier);
  std::string typed = trimmed(asciiForm(asTyped));
  if (typed != asTyped) warn("\"" + shownAsTyped(asTyped) + "\" IS NOT ASCII: WRITTEN \"" + typed + "\"");
  q.receivedTyped = typed;

  std::vector<FieldKind> kinds;
  for (const TemplateField& f : layout.received) kinds.push_back(f.kind);
  const contest::Rules& rules = setup_.rules;
  contest::ExchangeResult parsed = engine_.parseExchange(typed, q.mode.cabrillo);
  std::vector<std::string> words;
  if (parsed.ok()) {
    for (const auto& [name, value] : parsed.fields)
      if (!value.empty()) words.push_back(value);
  } else {
    warn(problemText(parsed, typed, rules.name));
    for (std::size_t start = 0, end; start <= typed.size(); start = end + 1) {
      end = std::min(typed.find(' ', start), typed.size());
      if (end > start) words.push_back(typed.substr(start, end - start));
    }
  }
  LaidExchange laid = layExchange(words, kinds);
  for (std::size_t f = 0; f < kinds.size(); ++f)
    if (laid.values[f].empty())
      warn("NO " + layout.received[f].label + " IN THE EXCHANGE \"" + typed + "\": LEFT BLANK");
  for (const std::string& word : laid.leftOver)
    warn("\"" + word + "\" HAS NO FIELD IN THE " + layout.title + " TEMPLATE: ADIF ONLY");
  q.received = std::move(laid.values);
  q.receivedLeftOver = std::move(laid.leftOver);

  if (!parsed.ok()) return;
  std::string band = rulesBand(rules, q.band);
  if (band.empty()) {
    warn("BAND " + std::string(q.band ? q.band->adif : "?") + " IS NO BAND OF THE " + rules.name +
         " RULES: NOT SCORED");
    return;
  }
  // Numbered in the order taken: a team's positions each number their own QSOs from 1.
  engine_.add(++taken_, {q.call, band, q.mode.cabrillo, parsed.fields});
}

}  // namespace qso
