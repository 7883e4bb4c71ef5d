// The line typed at the prompt and its splitting into blank-separated
// tokens.  Values of entryStatus shared by the reader and the call check:
#pragma once

#include "station.h"

namespace qso {

enum EntryStatus : int16 {
  kStatusClear = 0,     // cleared before every line read at the prompt
  kStatusStop = 1,      // the line was aborted with "-", or the call is a dupe
  kStatusQuery = 2,     // the call ended with "?"
  kStatusInvalid = 3,   // not a valid call sign
  kStatusNewHead = 4,   // new call, its head slot is empty
  kStatusNewChain = 5,  // new call, goes to the end of a chain
  kStatusNoBand = 6,    // no sheet has the band typed in an edit
};

// Reads one line; a "-" anywhere aborts it (entryStatus 1, "ABORTED"),
// otherwise the first token is taken.
void readEntryLine(Station& station);
// The next token of entryLine, empty when none is left.
void nextToken(ContestState& state);

}  // namespace qso
