// What both output files are made from: the station's answers and each
// QSO with its band, its mode codes and the exchange that was sent.
#pragma once

#include <string>
#include <vector>

#include "band_table.h"
#include "logged_qso.h"
#include "mode_table.h"
#include "project_version.h"

namespace qso {

inline constexpr const char* kProgramName = "QSOEXPORT";
inline constexpr const char* kProgramVersion = kProjectVersion;

struct ExportStation {
  std::string callsign;
  std::string contest;  // the sponsor's contest name, also ADIF's CONTEST_ID
  std::string categoryOperator, categoryBand, categoryMode, categoryPower;
  std::string claimedScore;
};

struct ExportQso {
  LoggedQso logged;
  Band band;
  ModeCodes mode;
  std::string sentExchange;
};

}  // namespace qso
