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

#include "core/contest_state.h"
#include "files/disk.h"
#include "files/file_names.h"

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

// Fills slots 1 to lastSlotUsed of tables already sized for sheetCount and
// slotCapacity from the file `name`.  A fault names what is wrong with it:
// too few records, or a link that would send the dupe check outside the
// slots in use, backwards (round a loop) or into another chain.
DiskStatus readSlotFile(std::string_view bytes, ContestState& state, const std::string& name = kSlotFileName);

}  // namespace qso
