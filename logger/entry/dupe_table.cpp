#include "entry/dupe_table.h"

#include "core/entry_line.h"

namespace qso {

int headSlot(const ContestState& s, int sheet) { return kHeadsPerSheet * (sheet - 1) + s.charCode[4]; }

void findCall(ContestState& s) {
  int slot = s.currentSlot;
  // Only a head can be empty; removed slots inside a chain are walked past.
  if (s.slotWord1[slot] == kEmptyHead) {
    s.entryStatus = kStatusNewHead;
    return;
  }
  for (;;) {
    if (s.slotWord2[slot] == s.packedCall.word2 && s.slotWord1[slot] == s.packedCall.word1) {
      s.entryStatus = kStatusStop;
      break;
    }
    if (s.slotLink[slot] == 0) {
      s.entryStatus = kStatusNewChain;
      break;
    }
    slot = s.slotLink[slot];
  }
  s.currentSlot = static_cast<int16>(slot);
}

bool hasRoomToStore(const ContestState& s) {
  return s.entryStatus != kStatusNewChain || s.lastSlotUsed < s.slotCapacity;
}

bool storeCall(ContestState& s) {
  if (!hasRoomToStore(s)) return false;
  if (s.entryStatus == kStatusNewChain) {
    s.lastSlotUsed += 1;
    s.slotLink[s.currentSlot] = s.lastSlotUsed;
    s.changedSlots.push_back(s.currentSlot);
    s.currentSlot = s.lastSlotUsed;
  }
  s.changedSlots.push_back(s.currentSlot);
  s.slotWord1[s.currentSlot] = s.packedCall.word1;
  s.slotWord2[s.currentSlot] = s.packedCall.word2;
  s.slotLink[s.currentSlot] = 0;
  return true;
}

void undoLastStore(ContestState& s) {
  int slot = s.undoSlot;
  s.changedSlots.push_back(static_cast<int16>(slot));
  if (slot < s.firstOverflowSlot && s.slotLink[slot] == 0) {
    s.slotWord1[slot] = kEmptyHead;  // the call had filled an empty head
  } else {
    s.slotLink[slot] = 0;  // the call had taken slot lastSlotUsed behind it
    s.lastSlotUsed -= 1;
  }
  s.undoSlot = 0;
}

void markCallRemoved(ContestState& s) {
  s.changedSlots.push_back(s.currentSlot);
  s.slotWord1[s.currentSlot] = kRemovedCall;
  s.slotWord2[s.currentSlot] = kEmptyHead;
}

}  // namespace qso
