#include "contest/slot_file.h"

#include <algorithm>
#include <vector>

namespace qso {

namespace {

void putWord(std::string& bytes, int16 value) {
  auto bits = static_cast<std::uint16_t>(value);
  bytes += static_cast<char>(bits & 0xFF);
  bytes += static_cast<char>(bits >> 8);
}

int16 getWord(std::string_view bytes, std::size_t at) {
  auto low = static_cast<std::uint16_t>(static_cast<unsigned char>(bytes[at]));
  auto high = static_cast<std::uint16_t>(static_cast<unsigned char>(bytes[at + 1]));
  return static_cast<int16>(static_cast<std::uint16_t>(low | (high << 8)));
}

}  // namespace

std::string formatDupeSlotRecord(const DupeSlotRecord& record) {
  std::string bytes;
  putWord(bytes, record.slotWord1);
  putWord(bytes, record.slotWord2);
  putWord(bytes, record.slotLink);
  return bytes;
}

DupeSlotRecord parseDupeSlotRecord(std::string_view bytes) {
  return {getWord(bytes, 0), getWord(bytes, 2), getWord(bytes, 4)};
}

std::string composeSlotFile(const ContestState& s) {
  int last = std::min<int>(s.lastSlotUsed, static_cast<int>(s.slotWord1.size()) - 1);
  std::string bytes;
  bytes.reserve(static_cast<std::size_t>(std::max(last, 0)) * kDupeSlotRecordSize);
  for (int k = 1; k <= last; ++k) bytes += formatDupeSlotRecord({s.slotWord1[k], s.slotWord2[k], s.slotLink[k]});
  return bytes;
}

namespace {

// The calls the slots hold on sheet `sheet`: every slot on the chains of
// its heads but an empty head and a removed call.  The chains must be
// known to end.
int callsOnSheet(const ContestState& s, int sheet) {
  int calls = 0;
  for (int head = kHeadsPerSheet * (sheet - 1) + 1; head <= kHeadsPerSheet * sheet; ++head) {
    if (s.slotWord1[head] == kEmptyHead) continue;
    for (int at = head; at != 0; at = s.slotLink[at])
      if (s.slotWord1[at] != kRemovedCall) ++calls;
  }
  return calls;
}

}  // namespace

DiskStatus readSlotFile(std::string_view bytes, ContestState& s, const SlotFileRule& rule) {
  const std::string& name = rule.name;
  int last = s.lastSlotUsed;
  std::size_t held = bytes.size() / kDupeSlotRecordSize;
  if (held < static_cast<std::size_t>(last)) {
    // Slots that read as zero would hide every call stored in them.
    return DiskStatus::damaged(
        name, "IT HOLDS " + std::to_string(held) + " OF THE " + std::to_string(last) + " SLOTS IN USE");
  }
  if (rule.onlySlotsInUse && bytes.size() != static_cast<std::size_t>(last) * kDupeSlotRecordSize) {
    return DiskStatus::damaged(
        name, "IT HOLDS " + std::to_string(bytes.size()) + " BYTES, NOT THE " + std::to_string(last) + " SLOTS IN USE");
  }
  int firstOverflow = kHeadsPerSheet * s.sheets() + 1;
  // Bytes, not bits, and the words read in place: a resume reads every
  // slot of a full table here.
  std::vector<unsigned char> linked(static_cast<std::size_t>(last) + 1, 0);
  for (int k = 1; k <= last; ++k) {
    std::size_t at = static_cast<std::size_t>(k - 1) * kDupeSlotRecordSize;
    DupeSlotRecord record{getWord(bytes, at), getWord(bytes, at + 2), getWord(bytes, at + 4)};
    int link = record.slotLink;
    if (link != 0) {
      // Chains only ever grow into later overflow slots, so a link
      // elsewhere is damage, and one backwards could loop for ever.
      if (link <= k || link < firstOverflow || link > last)
        return DiskStatus::damaged(name, "SLOT " + std::to_string(k) + " LINKS TO " + std::to_string(link) +
                                             ", NOT TO A LATER OVERFLOW SLOT IN USE");
      if (linked[static_cast<std::size_t>(link)])
        return DiskStatus::damaged(name, "SLOT " + std::to_string(link) + " IS LINKED FROM TWO SLOTS");
      linked[static_cast<std::size_t>(link)] = 1;
    }
    s.slotWord1[k] = record.slotWord1;
    s.slotWord2[k] = record.slotWord2;
    s.slotLink[k] = record.slotLink;
  }
  // A slot in use that no chain reaches would hide its call from the check.
  for (int k = firstOverflow; k <= last; ++k)
    if (!linked[static_cast<std::size_t>(k)])
      return DiskStatus::damaged(name, "SLOT " + std::to_string(k) + " IS IN USE BUT ON NO CHAIN");
  // Every QSO a sheet counts stored one call; X and EDIT take it out again.
  for (int sheet = 1; sheet <= s.sheets(); ++sheet) {
    int calls = callsOnSheet(s, sheet);
    if (calls != s.sheetQsoCount[sheet])
      return DiskStatus::damaged(name, "SHEET " + std::to_string(sheet) + " HOLDS " + std::to_string(calls) +
                                           " CALLS, BUT " + kStateFileName + " COUNTS " +
                                           std::to_string(s.sheetQsoCount[sheet]) + " QSOS");
  }
  return {};
}

}  // namespace qso
