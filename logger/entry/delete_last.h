// X: takes back the QSO logged last, once, unless an edit began since.
#pragma once

#include "core/station.h"

namespace qso {

// Frees the call's slot, gives its QSO number out again and lowers the
// counts of the sheet and the multiplier it was logged with, whatever sheet
// is current now and whatever an aborted entry left in `multiplier`.
void deleteLastQso(Station& station);

}  // namespace qso
