// The log as the contest sponsor wants it, in Cabrillo 3.0.
#pragma once

#include <string>
#include <vector>

#include "export_qso.h"

namespace qso {

// The whole file, lines ended by CR LF, the QSOs in the order given.  The
// exchange columns are as wide as their longest entry, so they line up.
std::string composeCabrillo(const ExportStation& station, const std::vector<ExportQso>& qsos);

}  // namespace qso
