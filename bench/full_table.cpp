#include "full_table.h"

#include <random>
#include <set>
#include <stdexcept>

#include "contest/contest_state.h"
#include "core/entry_line.h"
#include "entry/call_sign.h"
#include "entry/dupe_table.h"
#include "contest/disk.h"
#include "contest/file_names.h"
#include "contest/qso_record.h"
#include "contest/slot_file.h"
#include "contest/state_file.h"

namespace qso::bench {

int writeFullSave(const std::string& folder) {
  ContestState s;
  const int sheets = 6;
  if (!createNewContest(s, sheets, 1e9) || s.slotCapacity != kMaxSlots) throw std::runtime_error("no full-size table");
  const char* bands[] = {"160", "80", "40", "20", "15", "10"};
  s.hardCopyAnswer = "N";
  s.contestName = "BENCH CONTEST";
  s.contestDate = "12/22/26";
  s.wholeExchangeAnswer = "N";
  s.separateMultipliers = 1;
  for (int i = 1; i <= sheets; ++i) {
    s.bandName[i] = bands[i - 1];
    s.pointsPerQso[i] = 2;
    s.multiplierCount[i] = 60;
    for (int j = 1; j <= 60; ++j) s.multiplierName[i][j] = "M" + std::to_string(j - 1);
  }
  s.periodCount = 1;
  s.periodStart[1] = "0000";
  s.periodStop[1] = "2359";

  // Calls go in through the program's own check and store, sheet after
  // sheet, until no slot is left.
  std::mt19937 random(7);
  std::set<std::string> seen;
  int qsos = 0;
  for (;;) {
    std::string call;
    call += static_cast<char>('A' + random() % 26);
    call += static_cast<char>('A' + random() % 26);
    call += static_cast<char>('0' + random() % 10);
    for (int i = 0; i < 3; ++i) call += static_cast<char>('A' + random() % 26);
    int sheet = 1 + qsos % sheets;
    if (!seen.insert(call + std::to_string(sheet)).second) continue;
    s.currentSheet = static_cast<real>(sheet);
    s.checkedCall = s.callToLog = call;
    checkCall(s);
    if (s.entryStatus != kStatusNewHead && s.entryStatus != kStatusNewChain) continue;
    if (!hasRoomToStore(s)) {
      if (s.entryStatus == kStatusNewChain) break;
      continue;
    }
    storeCall(s);
    ++s.sheetQsoCount[sheet];
    ++s.multiplierQsos[sheet][1 + (qsos / sheets) % 60];  // every multiplier gets QSOs
    ++qsos;
  }
  s.nextQsoNumber = static_cast<real>(qsos + 1);
  s.periodEndQso[1] = static_cast<real>(qsos);
  if (s.lastSlotUsed != kMaxSlots) throw std::runtime_error("table not full");

  // A resume wants a log record for every QSO the state counts.
  std::string log;
  for (int n = 1; n <= qsos; ++n) log += formatQsoRecord({"12/22/26", "1200", "K1ABC", "20", "CW", "599 - M0"});
  RealDisk disk(folder);
  if (!disk.writeFile(kStateFileName, composeStateFile(s)).ok() ||
      !disk.writeFile(kSlotFileName, composeSlotFile(s)).ok() || !disk.writeFile(kLogFileName, log).ok())
    throw std::runtime_error("cannot write the full save");
  return qsos;
}

}  // namespace qso::bench
