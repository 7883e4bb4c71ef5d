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
  int sheets = s.sheets();
  int firstOverflow = kHeadsPerSheet * sheets + 1;
  // One pass over the slots, as a resume reads every slot of a full table
  // here.  Chains only ever grow into later slots, so a slot's chain is
  // known by the time it is read: `chain[k]` is the sheet whose calls slot
  // k counts for, 0 on the chain of an empty head (which the dupe check
  // never walks), kNoChain while no slot before links to it.
  constexpr int16 kNoChain = -1;
  std::vector<int16> chain(static_cast<std::size_t>(std::max(last, 0)) + 1, kNoChain);
  std::vector<int> calls(static_cast<std::size_t>(std::max(sheets, 0)) + 1, 0);
  int firstOnNoChain = 0;
  const char* at = bytes.data();
  for (int k = 1; k <= last; ++k, at += kDupeSlotRecordSize) {
    std::string_view record(at, kDupeSlotRecordSize);
    int16 word1 = getWord(record, 0);
    int16 link = getWord(record, 4);
    s.slotWord1[k] = word1;
    s.slotWord2[k] = getWord(record, 2);
    s.slotLink[k] = link;
    int16& own = chain[static_cast<std::size_t>(k)];
    if (k < firstOverflow) own = word1 == kEmptyHead ? 0 : static_cast<int16>((k - 1) / kHeadsPerSheet + 1);
    else if (own == kNoChain && firstOnNoChain == 0) firstOnNoChain = k;
    if (own > 0 && word1 != kRemovedCall) ++calls[static_cast<std::size_t>(own)];
    if (link != 0) {
      // A link elsewhere is damage, and one backwards could loop for ever.
      if (link <= k || link < firstOverflow || link > last)
        return DiskStatus::damaged(name, "SLOT " + std::to_string(k) + " LINKS TO " + std::to_string(link) +
                                             ", NOT TO A LATER OVERFLOW SLOT IN USE");
      int16& next = chain[static_cast<std::size_t>(link)];
      if (next != kNoChain) return DiskStatus::damaged(name, "SLOT " + std::to_string(link) + " IS LINKED FROM TWO SLOTS");
      next = own == kNoChain ? 0 : own;
    }
  }
  // A slot in use that no chain reaches would hide its call from the check.
  if (firstOnNoChain != 0)
    return DiskStatus::damaged(name, "SLOT " + std::to_string(firstOnNoChain) + " IS IN USE BUT ON NO CHAIN");
  // Every QSO a sheet counts stored one call; X and EDIT take it out again.
  for (int sheet = 1; sheet <= sheets; ++sheet) {
    if (calls[static_cast<std::size_t>(sheet)] != s.sheetQsoCount[sheet])
      return DiskStatus::damaged(name, "SHEET " + std::to_string(sheet) + " HOLDS " +
                                           std::to_string(calls[static_cast<std::size_t>(sheet)]) + " CALLS, BUT " +
                                           kStateFileName + " COUNTS " + std::to_string(s.sheetQsoCount[sheet]) +
                                           " QSOS");
  }
  return {};
}

}  // namespace qso
