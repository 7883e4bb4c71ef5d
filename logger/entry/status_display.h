// STAT: where the operator stands on the current log sheet.
#pragma once

#include "core/command_table.h"
#include "core/station.h"

namespace qso {

// Clears the screen and shows date, band and mode, then the multipliers of
// the sheet's group and the sheet's own QSOs.  Sets `multiplierGroup`.
void showStatus(Station& station);

// The names of the multipliers of `multiplierGroup`, eight to a line.
void showMultipliersWorked(Station& station);

// Enters STAT: the status lines, then the multipliers worked.
void addStatusCommand(CommandTable& table, Station& station);

}  // namespace qso
