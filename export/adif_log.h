// The log for the station's general logbook, in ADIF 3.
#pragma once

#include <string>
#include <vector>

#include "export_qso.h"

namespace qso {

// A header, then one record a line; every field as <NAME:length>value.
// A date or time that cannot be read is left out rather than guessed.
std::string composeAdif(const ExportStation& station, const std::vector<ExportQso>& qsos);

}  // namespace qso
