// What both output files are made from, whatever log the QSOs come from:
// the entry as the header says it, and each QSO with its band, mode
// codes, frequency and the exchange on both sides, field by field of the
// contest's template.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "contest/amateur_bands.h"
#include "export/formats/log_date.h"
#include "export/formats/mode_table.h"
#include "project_version.h"

namespace qso {

inline constexpr const char* kProgramName = "QSOEXPORT";
inline constexpr const char* kProgramVersion = kProjectVersion;

struct ExportStation {
  std::string callsign;
  std::string contest;  // the sponsor's contest name, also ADIF's CONTEST_ID
  // The header's tags after CONTEST, in file order; a tag of several
  // lines (ADDRESS, SOAPBOX) comes once for each line.
  std::vector<std::pair<std::string, std::string>> tags;
};

struct ExportQso {
  int number = 0;  // in its own log
  std::string call;
  LogDate date;
  std::string time;  // HHMM
  const AmateurBand* band = nullptr;
  ModeCodes mode;
  std::uint64_t frequencyHz = 0;  // 0: not known
  // One value for each of the template's sent and received fields after
  // the call; "" where the received exchange had nothing for it.
  std::vector<std::string> sent, received;
  std::vector<std::string> receivedLeftOver;  // typed words the template has no field for
  std::string receivedTyped;                  // the received exchange as typed, in ASCII
  // For a log merged from several positions: the transmitter of a
  // multi-transmitter entry, and the position that logged the QSO.
  std::string transmitterId{}, position{};
};

}  // namespace qso
