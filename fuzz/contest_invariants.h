// What must hold of a contest state whenever the prompt is shown, as the
// fuzz targets check it after every operation they drive.
#pragma once

#include <string>

#include "contest/contest_state.h"

namespace qso {

// The first broken rule, in words; empty when every rule holds.  Checks
// sizes before it indexes, so any state may be given to it.
std::string brokenInvariant(const ContestState& state);

// Prints `what` and aborts when it is not empty, so the fuzzer stops on it.
void requireHolds(const std::string& what, const char* where);

}  // namespace qso
