// The logs of the same contest kept elsewhere: those of the other
// positions of a team.  A station without a team has none, and the call
// entry then asks nothing.
#pragma once

#include <optional>
#include <string>

#include "contest/contest_state.h"

namespace qso {

// A QSO that another position logged.
struct OtherQso {
  std::string position;
  int qso = 0;
  std::string time;  // HHMM as logged
};

class OtherLogs {
 public:
  virtual ~OtherLogs() = default;
  // A QSO of another position on a sheet named exactly `sheetName` whose
  // call packs to `call`, if there is one.
  virtual std::optional<OtherQso> workedOn(const std::string& sheetName, PackedCall call) = 0;
};

}  // namespace qso
