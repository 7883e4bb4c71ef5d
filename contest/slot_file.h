// The dupe-slot file "DUPELOGB": slot k of the dupe table as record k.
//
//   offset width field
//        0     2 slotWord1  first packed word, two's complement, low byte first
//        2     2 slotWord2  second packed word, the same
//        4     2 slotLink   next slot of the chain, 0 = end; the same
//
// Record k lies at bytes (k - 1) * 6 to k * 6 - 1.  Slots 1 to lastSlotUsed
// are written; slot 0 never is.  An empty head slot is 00 83 00 00 00 00.
#pragma once

#include <string>
#include <string_view>

#include "contest/contest_state.h"
#include "contest/disk.h"
#include "contest/file_names.h"

namespace qso {

inline constexpr int kDupeSlotRecordSize = 6;

struct DupeSlotRecord {
  int16 slotWord1 = 0;
  int16 slotWord2 = 0;
  int16 slotLink = 0;
};

std::string formatDupeSlotRecord(const DupeSlotRecord& record);
// The record of 6 bytes.
DupeSlotRecord parseDupeSlotRecord(std::string_view bytes);

// Records 1 to lastSlotUsed.
std::string composeSlotFile(const ContestState& state);

// How a slot file is read: its name, for its faults, and whether it must
// hold the slots in use and nothing more (as every slot file this program
// writes does; an older save may have left records behind them).
struct SlotFileRule {
  std::string name = kSlotFileName;
  bool onlySlotsInUse = false;
};

// Fills slots 1 to lastSlotUsed of a state read whole, its tables sized
// for sheetCount and slotCapacity.  The file must agree with the state in
// every way the state can tell, or the fault names how it does not: too
// few records (or more than the rule allows), a link that would send the
// dupe check outside the slots in use, backwards (round a loop) or into
// another chain, or a sheet whose calls are not as many as its QSO count.
DiskStatus readSlotFile(std::string_view bytes, ContestState& state, const SlotFileRule& rule = {});

}  // namespace qso
