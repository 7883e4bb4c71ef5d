// The call check and the dupe table behind it, on a small three-sheet
// contest, against a plain model of which calls each sheet holds.
//
// Input: lines split at LF.  The first byte of a line says what to do with
// the rest of it: '!' takes back the last store (X), '#' removes the call
// if it is on sheet 1 (EDIT), any other byte checks the call on sheet
// (byte % 3) + 1 and, when it is new, stores it.  After each, the sheets'
// QSO counts are the model's, and the slot file the resume reads must
// agree with them.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>
#include <string_view>
#include <tuple>

#include "contest_invariants.h"
#include "core/entry_line.h"
#include "entry/call_sign.h"
#include "entry/dupe_table.h"
#include "contest/slot_file.h"

namespace {

using namespace qso;

constexpr int kSheets = 3;
constexpr int kOverflowSlots = 12;  // small, so the table fills up

void require(bool ok, const char* what, std::string_view call) {
  if (ok) return;
  std::fprintf(stderr, "call check: %s (call \"%.*s\")\n", what, static_cast<int>(call.size()), call.data());
  std::abort();
}

using Key = std::tuple<int, int16, int16>;  // sheet, word1, word2

struct Bench {
  ContestState state;
  std::set<Key> stored;  // what the table must answer as dupes
  Key lastStored{};
};

struct Slots {
  std::vector<int16> word1, word2, link;
  int16 last;
  bool operator==(const Slots&) const = default;
};
Slots slotsOf(const ContestState& s) { return {s.slotWord1, s.slotWord2, s.slotLink, s.lastSlotUsed}; }

// The six positions a valid call packs to, read back from its two words:
// 0 is a blank (or an absent position), 1..26 letters, 27..36 digits.
std::string unpack(const PackedCall& call) {
  std::string text;
  for (int word : {call.word1 + 32000, call.word2 + 32000}) {
    int codes[3] = {word / 1369, word / 37 % 37, word % 37};
    for (int code : codes)
      text += code == 0 ? ' ' : code <= 26 ? static_cast<char>('@' + code) : static_cast<char>('0' + code - 27);
  }
  return text;
}

// What a call that was accepted must pack to: the text before any "/",
// a blank in front of a one-character prefix, blanks after a short suffix.
std::string expectedPositions(std::string_view call) {
  std::string counted(call.substr(0, call.find('/')));
  if (counted.size() >= 3 && static_cast<unsigned char>(counted[2]) >= 'A') counted.insert(0, " ");
  counted.resize(6, ' ');
  return counted;
}

bool onChainOf(const ContestState& s, int head, int slot) {
  for (int at = head, steps = 0; at != 0 && steps <= s.lastSlotUsed; at = s.slotLink[at], ++steps)
    if (at == slot) return true;
  return false;
}

// Checks `call` on the current sheet and tells what the check answered,
// after testing that the answer agrees with the model.
int check(Bench& b, std::string_view call) {
  ContestState& s = b.state;
  s.checkedCall = s.callToLog = std::string(call);
  Slots before = slotsOf(s);
  checkCall(s);
  int status = s.entryStatus;
  require(slotsOf(s) == before, "the check changed the table", call);
  require(status >= kStatusStop && status <= kStatusNewChain, "status out of range", call);
  if (status == kStatusInvalid) return status;

  std::string_view counted = call;
  if (status == kStatusQuery) {
    require(!call.empty() && call.back() == '?', "a query without a question mark", call);
    counted.remove_suffix(1);
    require(s.callToLog == counted, "the query's call is not the call without its \"?\"", call);
  }
  require(unpack(s.packedCall) == expectedPositions(counted), "packed words do not hold the call", call);
  std::string positions = expectedPositions(counted);
  require(positions[2] >= '0' && positions[2] <= '9', "an accepted call without the digit third", call);
  require(positions[3] >= 'A' && positions[3] <= 'Z', "an accepted call without a suffix letter", call);
  if (status == kStatusQuery) return status;

  int sheet = s.sheet();
  int head = kHeadsPerSheet * (sheet - 1) + (positions[3] - '@');
  bool known = b.stored.count({sheet, s.packedCall.word1, s.packedCall.word2}) > 0;
  require(known == (status == kStatusStop), "dupe answer differs from what the sheet holds", call);
  if (status == kStatusStop) {
    require(s.slotWord1[s.currentSlot] == s.packedCall.word1 && s.slotWord2[s.currentSlot] == s.packedCall.word2,
            "the dupe's slot does not hold the call", call);
    require(onChainOf(s, head, s.currentSlot), "the dupe's slot is not on the call's chain", call);
  } else if (status == kStatusNewHead) {
    require(s.currentSlot == head && s.slotWord1[head] == kEmptyHead, "a new head slot that is not empty", call);
  } else {
    require(s.slotWord1[head] != kEmptyHead, "a chain behind an empty head", call);
    require(onChainOf(s, head, s.currentSlot) && s.slotLink[s.currentSlot] == 0,
            "a new chain slot that is not the end of the call's chain", call);
  }
  return status;
}

void checkAndStore(Bench& b, std::string_view call) {
  ContestState& s = b.state;
  int status = check(b, call);
  if (status != kStatusNewHead && status != kStatusNewChain) return;
  Slots before = slotsOf(s);
  bool room = hasRoomToStore(s);
  int16 undo = s.currentSlot;
  bool stored = storeCall(s);
  require(stored == room, "the store disagrees with the room it reported", call);
  if (!stored) {
    require(slotsOf(s) == before, "a refused store changed the table", call);
    return;
  }
  s.undoSlot = undo;
  b.lastStored = {s.sheet(), s.packedCall.word1, s.packedCall.word2};
  b.stored.insert(b.lastStored);
  require(check(b, call) == kStatusStop, "a stored call is not found again", call);
}

Bench& freshBench() {
  static Bench b;
  b = Bench();
  ContestState& s = b.state;
  int heads = kHeadsPerSheet * kSheets;
  createNewContest(s, kSheets, 6.0 * (heads + kOverflowSlots) + 2000 + 800.0 * kSheets);
  const char* bands[] = {"", "20", "40", "80"};
  for (int i = 1; i <= kSheets; ++i) {
    s.bandName[i] = bands[i];
    s.pointsPerQso[i] = 1;
  }
  // A head slot, a chain behind it, the same call on another sheet, and a
  // removed slot at the end of the chain.
  for (auto [sheet, call] : {std::pair{1, "W1AB"}, {1, "K3AX"}, {2, "W1AB"}, {1, "N5AA"}}) {
    s.currentSheet = static_cast<real>(sheet);
    checkAndStore(b, call);
  }
  s.currentSheet = 1;
  check(b, "N5AA");
  markCallRemoved(s);
  b.stored.erase({1, s.packedCall.word1, s.packedCall.word2});
  s.undoSlot = 0;
  return b;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Bench& b = freshBench();
  ContestState& s = b.state;
  std::string_view input(reinterpret_cast<const char*>(data), size);
  while (!input.empty()) {
    std::size_t end = input.find('\n');
    std::string_view line = input.substr(0, end);
    input.remove_prefix(end == std::string_view::npos ? input.size() : end + 1);
    if (line.empty()) continue;
    char what = line.front();
    std::string_view call = line.substr(1);
    if (what == '!') {
      if (s.undoSlot == 0) continue;
      undoLastStore(s);
      b.stored.erase(b.lastStored);
      auto [sheet, word1, word2] = b.lastStored;
      s.currentSheet = static_cast<real>(sheet);
      s.packedCall = {word1, word2};
      s.charCode[4] = (word2 + 32000) / 1369;
      s.currentSlot = static_cast<int16>(headSlot(s, sheet));
      findCall(s);
      require(s.entryStatus != kStatusStop, "a call taken back is still found", call);
      require(s.undoSlot == 0, "a take-back left something to take back", call);
    } else if (what == '#') {
      s.currentSheet = 1;
      if (check(b, call) == kStatusStop) {
        markCallRemoved(s);
        b.stored.erase({1, s.packedCall.word1, s.packedCall.word2});
        require(check(b, call) != kStatusStop, "a removed call is still found", call);
      }
      s.undoSlot = 0;  // as a confirmed edit leaves it
    } else {
      s.currentSheet = static_cast<real>(static_cast<unsigned char>(what) % kSheets + 1);
      checkAndStore(b, call);
    }
    // The sheets count one QSO per call the model holds: the table must hold
    // as many, and its slot file must be one the resume takes back.
    for (int sheet = 1; sheet <= kSheets; ++sheet) s.sheetQsoCount[sheet] = 0;
    for (const auto& [sheet, word1, word2] : b.stored) s.sheetQsoCount[sheet] += 1;
    requireHolds(brokenInvariant(s), "call check");
    ContestState reread = s;
    DiskStatus back = readSlotFile(composeSlotFile(s), reread, {kSlotFileName, true});
    require(back.ok(), "the resume refuses the slot file of the table", back.message());
  }
  return 0;
}
