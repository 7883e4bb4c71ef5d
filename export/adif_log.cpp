#include "adif_log.h"

namespace qso {
namespace {

constexpr const char* kAdifVersion = "3.1.4";

void field(std::string& file, const char* name, const std::string& value) {
  if (value.empty()) return;  // an empty field says nothing
  file += "<" + std::string(name) + ":" + std::to_string(value.size()) + ">" + value + " ";
}

}  // namespace

std::string composeAdif(const ExportStation& station, const std::vector<ExportQso>& qsos) {
  // The header must not start with "<", or readers take it for a record.
  std::string file = std::string("Contest log ") + station.contest + " of " + station.callsign + "\r\n";
  field(file, "ADIF_VER", kAdifVersion);
  field(file, "PROGRAMID", kProgramName);
  field(file, "PROGRAMVERSION", kProgramVersion);
  file += "<EOH>\r\n";
  for (const ExportQso& q : qsos) {
    const LoggedQso& l = q.logged;
    field(file, "CALL", l.call);
    if (l.readDate) field(file, "QSO_DATE", compactDate(*l.readDate));
    if (l.readTime) field(file, "TIME_ON", *l.readTime);
    field(file, "BAND", q.band.adifBand);
    field(file, "MODE", q.mode.adif);
    field(file, "RST_RCVD", l.report);
    field(file, "SRX_STRING", l.multiplier);
    field(file, "STX_STRING", q.sentExchange);
    field(file, "STATION_CALLSIGN", station.callsign);
    field(file, "CONTEST_ID", station.contest);
    file += "<EOR>\r\n";
  }
  return file;
}

}  // namespace qso
