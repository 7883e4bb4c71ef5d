#include "entry/call_sign.h"

#include "contest/call_packing.h"
#include "core/entry_line.h"
#include "entry/dupe_table.h"

namespace qso {

void checkCall(ContestState& s) {
  s.entryStatus = kStatusNewHead;
  s.charCode[5] = s.charCode[6] = 0;
  std::string& call = s.checkedCall;

  if (call.size() > kLongestCall) {
    s.entryStatus = kStatusInvalid;
    return;
  }
  if (!call.empty() && call.back() == '?') {
    call.pop_back();
    s.entryStatus = kStatusQuery;
    s.callToLog = call;
  }
  std::size_t start = alignPrefix(call, s.charCode);
  if (start == 0 || !codePositions(call, start, s.charCode)) {
    s.entryStatus = kStatusInvalid;
    return;
  }

  s.packedCall = packedOf(s.charCode);
  if (s.entryStatus == kStatusQuery) return;  // the caller looks it up sheet by sheet

  s.currentSlot = static_cast<int16>(headSlot(s, s.sheet()));
  findCall(s);
}

}  // namespace qso
