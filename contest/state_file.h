// The state file "DUPELOGA": the saved contest as text lines, each ended
// by CR LF.  A number is written in the shared number form (sign position,
// digits, one trailing blank: 12 is the line 20 31 32 20 0D 0A).
//
//   line(s)                 item
//   1 text                  hardCopyAnswer
//   1 number                nextQsoNumber
//   1 text                  contestName
//   1 text                  contestDate
//   1 number                sheetCount N
//   1 number                lastSlotUsed
//   1 number                slotCapacity
//   N text                  bandName of sheets 1..N
//   1 number                periodCount P
//   1 number                elapsedHours
//   3 x P                   periodStart (text), periodStop (text), periodEndQso (number)
//   N sheet lines           pointsPerQso,sheetQsoCount,multiplierCount  e.g. " 2 , 37 , 12 "
//   M(1)+..+M(N) lines      multiplierQsos,multiplierName of each entry of each group, e.g. " 3 ,ENY"
//   1 text                  wholeExchangeAnswer
//   1 number                separateMultipliers
//
// The final report may follow; it is never read back.  The slot records of
// the dupe table are read from the slot file between periods and sheets.
#pragma once

#include <string>
#include <string_view>

#include "contest/contest_state.h"
#include "contest/disk.h"
#include "contest/file_names.h"
#include "contest/slot_file.h"

namespace qso {

// Items 1 to 15.
std::string composeStateFile(const ContestState& state);
// Items 12 and 13: the sheet lines and the multiplier lines.
std::string composeTables(const ContestState& state);

// Rebuilds the saved members of `state` from the two files' contents
// (an absent slot file is passed empty), the slot file read by `slotRule`.
// Everything is checked before it is used, the slot file against the
// state; on any fault `state` is left as it was.
DiskStatus readSavedContest(std::string_view stateFile, std::string_view slotFile, ContestState& state,
                            const SlotFileRule& slotRule = {});

// The same for the state file alone, for readers that want no dupe table:
// the slots stay zero.
DiskStatus readSavedState(std::string_view stateFile, ContestState& state);

}  // namespace qso
