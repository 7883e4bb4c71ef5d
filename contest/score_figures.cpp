#include "contest/score_figures.h"

namespace qso {

ScoreFigures scoreFigures(const ContestState& s, bool groupOneWhenShared) {
  ScoreFigures f;
  int sheets = s.sheets();
  f.sheetPoints.assign(static_cast<std::size_t>(sheets) + 1, 0);
  for (int i = 1; i <= sheets; ++i) {
    // The product of two 16-bit counts needs 32 bits.
    long points = static_cast<long>(s.sheetQsoCount[i]) * s.pointsPerQso[i];
    f.sheetPoints[i] = static_cast<real>(points);
    f.totalQsos += s.sheetQsoCount[i];
    f.totalPoints += f.sheetPoints[i];
  }
  if (groupOneWhenShared && s.separateMultipliers == 0) {
    f.totalMultipliers = sheets >= 1 ? s.multiplierCount[1] : 0;
  } else {
    for (int g = 1; g <= sheets; ++g) f.totalMultipliers += s.multiplierCount[g];
  }
  f.score = f.totalPoints * f.totalMultipliers;
  return f;
}

}  // namespace qso
