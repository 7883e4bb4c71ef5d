#include "export/formats/adif_log.h"

#include <map>

#include "export/formats/adif_country.h"
#include "export/formats/adif_contest_id.h"

namespace qso {
namespace {

constexpr const char* kAdifVersion = "3.1.4";
// Our own field, for a log merged from several positions.
constexpr const char* kPositionField = "APP_QSOEXPORT_POSITION";

void field(std::string& file, const char* name, const std::string& value) {
  if (value.empty()) return;  // an empty field says nothing
  file += "<" + std::string(name) + ":" + std::to_string(value.size()) + ">" + value + " ";
}

struct ExchangeFields {
  std::string report, serial, text;
};

ExchangeFields exchangeFields(const std::vector<TemplateField>& fields, const std::vector<std::string>& values,
                              const std::vector<std::string>& leftOver = {}) {
  ExchangeFields out;
  auto addText = [&out](const std::string& value) { out.text += (out.text.empty() ? "" : " ") + value; };
  for (std::size_t f = 0; f < fields.size(); ++f) {
    const std::string& value = values[f];
    if (value.empty()) continue;
    AdifSlot slot = adifSlot(fields[f].kind, value);
    if (slot == AdifSlot::report && out.report.empty()) out.report = value;
    else if (slot == AdifSlot::serial && out.serial.empty()) out.serial = value;
    else addText(value);
  }
  for (const std::string& word : leftOver) {
    if (out.report.empty() && adifSlot(FieldKind::report, word) == AdifSlot::report) out.report = word;
    else addText(word);
  }
  return out;
}

// The fields a logbook fills from the exchange, each once, the first
// value that is one.
using MeaningValues = std::map<AdifMeaning, std::string>;
MeaningValues meaningValues(const std::vector<TemplateField>& fields, const std::vector<std::string>& values) {
  MeaningValues out;
  for (std::size_t f = 0; f < fields.size(); ++f)
    if (AdifMeaning m = adifMeaning(fields[f].kind, fields[f].label, values[f]); m != AdifMeaning::none)
      out.emplace(m, values[f]);
  return out;
}

// In record order: the received side's fields, then the sent side's (a
// logbook knows no MY_ field of a name, a class, a precedence or a check).
struct MeaningField {
  AdifMeaning meaning;
  const char* received;
  const char* sent;
};
const MeaningField kMeaningFields[] = {
    {AdifMeaning::grid, "GRIDSQUARE", "MY_GRIDSQUARE"},  {AdifMeaning::cqZone, "CQZ", "MY_CQ_ZONE"},
    {AdifMeaning::ituZone, "ITUZ", "MY_ITU_ZONE"},       {AdifMeaning::state, "STATE", "MY_STATE"},
    {AdifMeaning::section, "ARRL_SECT", "MY_ARRL_SECT"}, {AdifMeaning::name, "NAME", nullptr},
    {AdifMeaning::precedence, "PRECEDENCE", nullptr},    {AdifMeaning::check, "CHECK", nullptr},
    {AdifMeaning::entryClass, "CLASS", nullptr},
};

void meaningFields(std::string& file, const MeaningValues& values, bool sent) {
  for (const MeaningField& m : kMeaningFields) {
    const char* name = sent ? m.sent : m.received;
    if (auto found = values.find(m.meaning); name && found != values.end()) field(file, name, found->second);
  }
}

// The call's DXCC entity, ADIF's name of it and its continent; nothing
// for a call of no country (/MM) or of an entity ADIF does not list.
void countryFields(std::string& file, const contest::CallLookup& countryOf, const std::string& call) {
  if (!countryOf) return;
  std::optional<contest::CallInfo> info = countryOf(call);
  if (!info) return;
  std::optional<AdifEntity> entity = adifEntityOf(info->prefix);
  if (!entity) return;
  field(file, "DXCC", std::to_string(entity->dxcc));
  field(file, "COUNTRY", std::string(entity->name));
  field(file, "CONT", info->continent);
}

}  // namespace

std::string adifMegahertz(std::uint64_t hz) {
  std::string fraction = std::to_string(hz % 1'000'000);
  fraction.insert(0, 6 - fraction.size(), '0');
  fraction.erase(fraction.find_last_not_of('0') + 1);
  return std::to_string(hz / 1'000'000) + (fraction.empty() ? "" : "." + fraction);
}

std::string composeAdif(const ExportStation& station, const ContestTemplate& layout, const std::vector<ExportQso>& qsos,
                        const contest::CallLookup& countryOf) {
  // The header must not start with "<", or readers take it for a record.
  std::string file = std::string("Contest log ") + station.contest + " of " + station.callsign + "\r\n";
  field(file, "ADIF_VER", kAdifVersion);
  field(file, "PROGRAMID", kProgramName);
  field(file, "PROGRAMVERSION", kProgramVersion);
  file += "<EOH>\r\n";
  for (const ExportQso& q : qsos) {
    ExchangeFields sent = exchangeFields(layout.sent, q.sent);
    ExchangeFields received = exchangeFields(layout.received, q.received, q.receivedLeftOver);
    field(file, "CALL", q.call);
    field(file, "QSO_DATE", compactDate(q.date));
    field(file, "TIME_ON", q.time);
    field(file, "BAND", q.band->adif);
    if (q.frequencyHz > 0) field(file, "FREQ", adifMegahertz(q.frequencyHz));
    field(file, "MODE", q.mode.adif);
    field(file, "SUBMODE", q.mode.submode);
    field(file, "RST_SENT", sent.report);
    field(file, "RST_RCVD", received.report);
    field(file, "STX", sent.serial);
    field(file, "SRX", received.serial);
    field(file, "STX_STRING", sent.text);
    field(file, "SRX_STRING", q.receivedTyped);
    meaningFields(file, meaningValues(layout.received, q.received), false);
    countryFields(file, countryOf, q.call);
    meaningFields(file, meaningValues(layout.sent, q.sent), true);
    field(file, "STATION_CALLSIGN", station.callsign);
    field(file, "CONTEST_ID", adifContestId(station.contest));
    field(file, kPositionField, q.position);
    file += "<EOR>\r\n";
  }
  return file;
}

}  // namespace qso
