// A small saved contest for the tests: two sheets with separate
// multipliers, chains in the dupe table, a band name of 8 characters,
// texts with blanks, commas and a leading double quote, an open period.
#pragma once

#include <string>

#include "contest/contest_state.h"
#include "contest/qso_record.h"

namespace qso {

inline ContestState sampleContest() {
  ContestState s;
  createResumedContest(s, 2, 100);
  s.hardCopyAnswer = "Y";
  s.nextQsoNumber = 12;
  s.contestName = "FIELD DAY 2026";
  s.contestDate = "06/25/26";
  s.bandName[1] = "20";
  s.bandName[2] = "144MHZFM";
  s.lastSlotUsed = 54;
  for (int i = 1; i <= 52; ++i) s.slotWord1[i] = kEmptyHead;
  s.slotWord1[1] = 1234;
  s.slotWord2[1] = -5;
  s.slotLink[1] = 53;
  s.slotWord1[53] = kRemovedCall;
  s.slotWord2[53] = kEmptyHead;
  s.slotLink[53] = 54;
  s.slotWord1[54] = 300;
  s.slotWord2[54] = 7;
  s.slotWord1[30] = -2;
  s.periodCount = 2;
  s.elapsedHours = 1.5f;
  s.periodStart[1] = "1800";
  s.periodStop[1] = "1930";
  s.periodEndQso[1] = 9;
  s.periodStart[2] = "20 00";
  s.periodStop[2] = "";
  s.pointsPerQso[1] = 2;
  s.sheetQsoCount[1] = 2;  // the calls of slots 1 and 54
  s.multiplierCount[1] = 2;
  s.pointsPerQso[2] = 5;
  s.sheetQsoCount[2] = 1;  // the call of slot 30
  s.multiplierCount[2] = 1;
  s.multiplierName[1][1] = "ENY";
  s.multiplierQsos[1][1] = 3;
  s.multiplierName[1][2] = "A,B";
  s.multiplierQsos[1][2] = 34;
  s.multiplierName[2][1] = "\"QUOTED";
  s.multiplierQsos[2][1] = 4;
  s.wholeExchangeAnswer = "N";
  s.separateMultipliers = 1;
  return s;
}

// A contest log with a record for each of QSOs 1 to `records`, enough for
// the sample and the later contests the tests save.
inline std::string sampleLog(int records = 25) {
  std::string log;
  for (int n = 1; n <= records; ++n)
    log += formatQsoRecord({"06/25/26", "1800", "W" + std::to_string(n % 10) + "AB", "20", "SSB", "59 - ENY"});
  return log;
}

// Its state file as the save writes it, built by hand.
inline const char* const kSampleStateFile =
    "Y\r\n"
    " 12 \r\n"
    "FIELD DAY 2026\r\n"
    "06/25/26\r\n"
    " 2 \r\n"
    " 54 \r\n"
    " 100 \r\n"
    "20\r\n"
    "144MHZFM\r\n"
    " 2 \r\n"
    " 1.5 \r\n"
    "1800\r\n"
    "1930\r\n"
    " 9 \r\n"
    "20 00\r\n"
    "\r\n"
    " 0 \r\n"
    " 2 , 2 , 2 \r\n"
    " 5 , 1 , 1 \r\n"
    " 3 ,ENY\r\n"
    " 34 ,A,B\r\n"
    " 4 ,\"QUOTED\r\n"
    "N\r\n"
    " 1 \r\n";

}  // namespace qso
