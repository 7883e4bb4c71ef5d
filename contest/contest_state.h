// The whole contest in progress: one plain aggregate, created at set-up or
// resume and changed in place by the logger's operations.
//
// Tables are indexed from 1, as the operator counts sheets, slots and
// periods; element 0 of every table exists but is never used.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace qso {

using int16 = std::int16_t;
using real = float;  // single precision: several counters are reals

inline constexpr int kMaxMultipliers = 150;  // per group
inline constexpr int kMaxPeriods = 15;
inline constexpr int kMaxSlots = 32767;    // 16-bit slot indices
inline constexpr int kHeadsPerSheet = 26;  // one per first suffix letter

// Packed word values that mark slot states in the dupe table.
inline constexpr int16 kEmptyHead = -32000;    // 0x8300
inline constexpr int16 kRemovedCall = -32001;  // 0x82FF

// A call sign reduced to two base-37 words.
struct PackedCall {
  int16 word1 = 0;
  int16 word2 = 0;
};

struct ContestState {
  // Contest and its options; yes/no answers are kept as typed.
  std::string contestName;
  std::string contestDate;
  std::string clockAnswer;
  std::string hardCopyAnswer;
  std::string wholeExchangeAnswer;
  real separateMultipliers = 0;

  // Log sheets, s = 1..sheetCount.
  real sheetCount = 0;
  std::vector<std::string> bandName;
  std::vector<int16> pointsPerQso;
  std::vector<int16> sheetQsoCount;
  real currentSheet = 1;

  // Multiplier groups, g = 1..sheetCount, entries k = 1..150.
  // Indexed [g][k]: a group's entries lie together.
  std::vector<int16> multiplierCount;
  std::vector<std::array<std::string, kMaxMultipliers + 1>> multiplierName;
  std::vector<std::array<int16, kMaxMultipliers + 1>> multiplierQsos;
  real multiplierGroup = 1;

  // Dupe table, slots 1..slotCapacity.
  std::vector<int16> slotWord1;
  std::vector<int16> slotWord2;
  std::vector<int16> slotLink;
  real slotCapacity = 0;
  int16 lastSlotUsed = 0;
  real firstOverflowSlot = 0;
  // Every slot the dupe table wrote since the journal's last entry or save
  // took them (a slot may come twice), so that an entry carries the slots
  // a change touched without comparing the whole table.  Never saved.
  std::vector<int16> changedSlots;

  // Time log, periods 1..15.
  real periodCount = 0;
  std::array<std::string, kMaxPeriods + 1> periodStart;
  std::array<std::string, kMaxPeriods + 1> periodStop;
  std::array<real, kMaxPeriods + 1> periodEndQso{};
  real elapsedHours = 0;
  real elapsedBeforeTime = 0;

  // Current QSO context.
  real nextQsoNumber = 1;
  std::string currentDate;
  std::string currentTime;
  std::string currentMode;
  int16 undoSlot = 0;
  // The radio's frequency when the entry line was taken, when it lies on
  // the current sheet's band; 0 when unknown (no radio, or it did not
  // answer, or it is on another band).  Logged with the QSO, never saved.
  std::uint64_t radioFrequencyHz = 0;

  // Entry in progress; overwritten by every entry, never saved.
  std::string checkedCall;
  std::string callToLog;
  std::string report;
  std::string multiplier;
  std::string newMultiplierMark = "-";
  // The score by the contest's rules, for the final report; empty for a
  // contest without rules.
  std::string claimedScoreLine;
  int16 currentSlot = 0;
  real recordNumber = 0;
  PackedCall packedCall;
  std::array<int, 7> charCode{};  // positions 1..6 of the normalised call

  // What X takes back: the sheet and multiplier of the last logged QSO.
  int undoSheet = 0;
  std::string undoMultiplier;

  // Entry line.
  std::string entryLine;
  real lineLength = 0;
  real scanPosition = 1;
  std::string token;
  int16 entryStatus = 0;

  int sheets() const { return static_cast<int>(sheetCount); }
  int sheet() const { return static_cast<int>(currentSheet); }
  int groupOf(int s) const { return separateMultipliers != 0 ? s : 1; }
  bool hardCopy() const { return hardCopyAnswer == "Y"; }
  bool clockInUse() const { return clockAnswer == "Y"; }
  bool wholeExchange() const { return wholeExchangeAnswer == "Y"; }
};

// The first sheet named exactly `name` (case and length count), or 0.
int sheetNamed(const ContestState& state, const std::string& name);

// Slot capacity that a free-memory figure of `freeBytes` gives for
// `sheets` sheets, bounded by the 16-bit slot indices.
real capacityFor(double freeBytes, int sheets);

// Sizes a new contest's tables for `sheets` sheets.  Refuses (false, nothing
// allocated) when the capacity leaves no slot beyond the head slots.
bool createNewContest(ContestState& state, int sheets, double freeBytes);

// Sizes the tables of a resumed contest, every entry zero, for the loader.
void createResumedContest(ContestState& state, int sheets, int slotCapacity);

}  // namespace qso
