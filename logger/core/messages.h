// The help menu and the short messages that several commands end with.
#pragma once

#include <string>
#include <vector>

#include "station.h"

namespace qso {

// The help menu; `extraRows` go before its last row.
void showHelpMenu(Station& station, const std::vector<std::string>& extraRows = {});
void showDupeBanner(Station& station);
void rejectEntry(Station& station);       // "INVALID ENTRY. PLEASE TRY AGAIN."
void reportAborted(Station& station);     // "ABORTED"
void reportCantDelete(Station& station);  // "CAN'T DELETE"
void rejectQsoNumber(Station& station);   // "INVALID QSO #"

}  // namespace qso
