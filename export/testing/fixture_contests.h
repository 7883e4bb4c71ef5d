// Contests as an operator typed them into the logger, run in process on
// a memory disk, so that their files (the companion file too) are the
// logger's own; and what the operator answers the export for each.
#pragma once

#include <string>
#include <vector>

#include "program_wiring.h"
#include "logger/testing/fixed_clock.h"
#include "contest/testing/memory_disk.h"
#include "contest/testing/memory_folder_lock.h"
#include "logger/testing/recording_printer.h"
#include "testsupport/scripted_console.h"

namespace qso {

// The logger's set-up for `name` with one sheet a band and 1 point a QSO,
// then the day, the first sheet's band and the mode, and a start at 0000;
// in whole-exchange form the one exchange word is the multiplier.
inline std::vector<std::string> contestSetUp(const std::string& name, const std::vector<std::string>& bands,
                                             const std::string& date, const std::string& mode,
                                             bool wholeExchange = false) {
  std::vector<std::string> typed = {"N", "N", "N", name, std::to_string(bands.size())};
  for (const std::string& band : bands) typed.insert(typed.end(), {band, "1"});
  typed.insert(typed.end(), {"N", wholeExchange ? "Y" : "N", date});
  if (bands.size() > 1) typed.push_back(bands[0]);
  typed.insert(typed.end(), {mode, "", "0000"});
  return typed;
}

// The logger run on `disk` with `typed`; the end of input saves it.
inline void logContest(MemoryDisk& disk, const std::vector<std::string>& typed) {
  ScriptedConsole console(typed);
  FixedClock clock;
  RecordingPrinter printer;
  MemoryLockFolder folder;
  MemoryFolderLock lock(folder);
  runQsokeeper(console, clock, printer, disk, lock, 1e9);
}

// The header's answers, in the export's order: a single operator at home.
inline std::vector<std::string> headerAnswers(const std::string& call, const std::string& contest,
                                              const std::string& band, const std::string& mode) {
  return {call, contest, "SINGLE-OP", "NON-ASSISTED", band, mode, "LOW", "FIXED", "ONE", "", "", "", "", "",
          "",   "",      ""};
}

struct FixtureContest {
  std::string base;                  // the export's file names: base.LOG and base.ADI
  std::vector<std::string> typed;    // into the logger
  std::vector<std::string> answers;  // to the export
};

inline std::vector<std::string> joined(std::vector<std::string> a, const std::vector<std::string>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// Sweepstakes, each exchange typed as operators do: "123B74 CT"; one
// without its check, one with the new-multiplier mark that CONTSTLG cuts.
inline FixtureContest sweepstakesContest() {
  return {"SS_CW",
          joined(contestSetUp("SS CW", {"80", "40"}, "11/08/86", "CW"),
                 {"W1AB 123B74 CT 2101", "K3AX 5A86 MDC 2102", "N3AX 12B ENY 2103", "QSY 40", "VE3XYZ/VE3 7U55 ON 2110",
                  "W9XX 1200Q90 IL 2359"}),
          joined(headerAnswers("W1AW", "ARRL-SS-CW", "ALL", "CW"), {"#", "A", "86", "CT"})};
}

// Field Day: class and section.
inline FixtureContest fieldDayContest() {
  return {"FIELD_DAY",
          joined(contestSetUp("FIELD DAY", {"20", "40"}, "06/25/26", "SSB"),
                 {"W1AB 2A CT 1801", "K3AX 1D MDC 1802", "QSY 40 CW", "N2BB 3F NNY 1810"}),
          joined(headerAnswers("W1AW", "ARRL-FD", "ALL", "MIXED"), {"2A", "CT"})};
}

// CQ World Wide: report and zone.
inline FixtureContest worldWideContest() {
  return {"CQ_WW",
          joined(contestSetUp("CQ WW", {"20", "15"}, "10/25/25", "SSB"),
                 {"JA1ABC 59 25 0001", "DL1XX 57 14 0002", "QSY 15", "VK2AA 59 30 0110"}),
          joined(headerAnswers("W1AW", "CQ-WW-SSB", "ALL", "SSB"), {"59", "5"})};
}

// A VHF contest with grids, on 6 m, 70 cm and 10 GHz, the grid typed
// as the whole exchange.
inline FixtureContest vhfContest() {
  return {"JUNE_VHF",
          joined(contestSetUp("JUNE VHF", {"6", "432", "10GHZ"}, "06/13/26", "SSB", true),
                 {"K1TEO FN31 1801", "QSY 432", "W2SZ FN32 1802", "QSY 10GHZ", "N1JEZ FN42 1901"}),
          joined(headerAnswers("W1AW", "ARRL-VHF-JUN", "ALL", "MIXED"), {"FN31"})};
}

// A state QSO party on 30 m and 2 m, bands no contest template lists.
inline FixtureContest thirtyAndTwoContest() {
  return {"NY_QSO_PARTY",
          joined(contestSetUp("NY QSO PARTY", {"30", "2"}, "10/17/26", "CW"),
                 {"W2XYZ 599 KINGS 1401", "QSY 2 FM", "K2ABC 59 ERIE 1402"}),
          joined(headerAnswers("W1AW", "NY-QSO-PARTY", "ALL", "MIXED"), {"599", "CT"})};
}

// The California QSO Party: a serial and a county, no report; serials
// of four digits.
inline FixtureContest californiaContest() {
  return {"CQP",
          joined(contestSetUp("CQP", {"20", "40"}, "10/03/26", "CW"),
                 {"N6AA 7 CCOS 1601", "K6XX 1234 SCLA 1602", "MODE SSB", "W1AB 15 CT 1603"}),
          joined(headerAnswers("W1AW", "CQP", "ALL", "MIXED"), {"#", "ALAM"})};
}

inline std::vector<FixtureContest> fixtureContests() {
  return {sweepstakesContest(), fieldDayContest(),     worldWideContest(),
          vhfContest(),         thirtyAndTwoContest(), californiaContest()};
}

}  // namespace qso
