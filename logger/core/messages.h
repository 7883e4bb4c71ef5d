// The help menu and the short messages that several commands end with.
#pragma once

#include "station.h"

namespace qso {

void showHelpMenu(Station& station);
void showDupeBanner(Station& station);
void rejectEntry(Station& station);       // "INVALID ENTRY. PLEASE TRY AGAIN."
void reportAborted(Station& station);     // "ABORTED"
void reportCantDelete(Station& station);  // "CAN'T DELETE"
void rejectQsoNumber(Station& station);   // "INVALID QSO #"

}  // namespace qso
