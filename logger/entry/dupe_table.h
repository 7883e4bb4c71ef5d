// The dupe table: every sheet's calls as packed words in chained slots.
//
// Sheet s owns the 26 head slots 26(s-1)+1 .. 26s, one per first suffix
// letter; calls whose head is taken are chained through overflow slots,
// handed out in increasing order from firstOverflowSlot.  A head slot whose
// first word is kEmptyHead holds nothing; a slot whose call an edit removed
// holds kRemovedCall / kEmptyHead, keeps its link and matches no call.
#pragma once

#include "contest/contest_state.h"

namespace qso {

// The head slot of the packed call (charCode[4], the first suffix letter)
// on sheet `sheet`.
int headSlot(const ContestState& state, int sheet);

// Walks the chain from head slot `currentSlot` looking for `packedCall`:
// kStatusStop with `currentSlot` on the match, kStatusNewHead when the head
// is empty, kStatusNewChain with `currentSlot` on the chain's last slot.
void findCall(ContestState& state);

// Whether `storeCall` has somewhere to put the call: a chain store needs a
// slot beyond lastSlotUsed.
bool hasRoomToStore(const ContestState& state);

// Stores `packedCall` after findCall answered kStatusNewHead or
// kStatusNewChain.  Returns false, changing nothing, when no slot is left.
bool storeCall(ContestState& state);

// Takes back the last store through `undoSlot` (not 0) and clears it.
void undoLastStore(ContestState& state);

// Turns the slot findCall matched into a removed slot.
void markCallRemoved(ContestState& state);

}  // namespace qso
