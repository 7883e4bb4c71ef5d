// A finished contest for the score tests: two sheets with separate
// multipliers, six multipliers on the first (the sixth with a name of 8
// characters), none on the second.
#pragma once

#include "contest/contest_state.h"

namespace qso {

inline ContestState reportContest() {
  ContestState s;
  createResumedContest(s, 2, 100);
  s.hardCopyAnswer = "Y";
  s.separateMultipliers = 1;
  s.lastSlotUsed = 52;
  for (int i = 1; i <= 52; ++i) s.slotWord1[i] = kEmptyHead;
  s.bandName[1] = "20";
  s.pointsPerQso[1] = 1;
  s.sheetQsoCount[1] = 10;
  s.bandName[2] = "40";
  s.pointsPerQso[2] = 2;
  s.sheetQsoCount[2] = 3;
  // A call in a head slot for each QSO, as the save's reader wants.
  for (int head : {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 27, 28, 29}) {
    s.slotWord1[head] = static_cast<int16>(-31000 + head);
    s.slotWord2[head] = -30557;
  }
  const char* names[] = {"ENY", "CT", "MDC", "WWA", "STX", "ABCDEFGH"};
  const int16 qsos[] = {1, 2, 3, 1, 1, 2};
  s.multiplierCount[1] = 6;
  for (int j = 1; j <= 6; ++j) {
    s.multiplierName[1][j] = names[j - 1];
    s.multiplierQsos[1][j] = qsos[j - 1];
  }
  return s;
}

inline std::string blanks(int n) { return std::string(static_cast<std::size_t>(n), ' '); }

}  // namespace qso
