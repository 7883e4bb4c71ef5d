// The call check: is the typed text a call sign, what does it pack to, and
// is it already on the current log sheet.
#pragma once

#include <optional>
#include <string>

#include "contest/call_packing.h"  // packCall, for calls from elsewhere
#include "contest/contest_state.h"

namespace qso {

// Checks `checkedCall` against sheet `currentSheet` and leaves the answer in
// `entryStatus` (kStatusStop: dupe, kStatusQuery: trailing "?",
// kStatusInvalid, kStatusNewHead, kStatusNewChain) with `packedCall`,
// `charCode` and `currentSlot` set as the answer needs.  A trailing "?" is
// dropped from `checkedCall` and `callToLog`; a one-character prefix gets a
// blank in front of it in `checkedCall`.
void checkCall(ContestState& state);

}  // namespace qso
