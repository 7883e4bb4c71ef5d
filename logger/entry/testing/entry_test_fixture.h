// A contest on the bench for the call entry's tests: the state, a scripted
// console, a fixed clock, a recording printer and a log on an in-memory
// disk, with the entry's commands wired as the prompt runs them.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/command_table.h"
#include "core/entry_line.h"
#include "entry/qso_entry.h"
#include "files/contest_log.h"
#include "contest/file_names.h"
#include "contest/testing/memory_disk.h"
#include "logger/testing/station_rig.h"

namespace qso {

// The tables a QSO changes, to tell that something left them alone.
struct Tables {
  std::vector<int16> slotWord1, slotWord2, slotLink;
  int16 lastSlotUsed;
  std::vector<int16> sheetQsoCount, multiplierCount;
  std::vector<std::array<std::string, kMaxMultipliers + 1>> multiplierName;
  std::vector<std::array<int16, kMaxMultipliers + 1>> multiplierQsos;
  real nextQsoNumber;
  int16 undoSlot;
  bool operator==(const Tables&) const = default;
};

inline Tables tablesOf(const ContestState& s) {
  return {s.slotWord1,       s.slotWord2,      s.slotLink,       s.lastSlotUsed,  s.sheetQsoCount,
          s.multiplierCount, s.multiplierName, s.multiplierQsos, s.nextQsoNumber, s.undoSlot};
}

struct ContestOptions {
  std::vector<std::string> bands = {"20"};
  bool separateMultipliers = false;
  bool wholeExchange = false;
  bool hardCopy = false;
  int overflowSlots = 1000;  // chain slots beyond the heads
};

struct EntryFixture : ::testing::Test, StationRig {
  EntryFixture() : StationRig({}, {2026, 12, 21, 14, 7, 0}) {}

  MemoryDisk disk;
  ContestLog log{disk, state};
  CommandTable table;

  void SetUp() override { setUp({}); }

  // A new contest as the set-up leaves it; date 12/21/86, mode SSB.
  void setUp(const ContestOptions& options) {
    state = ContestState();
    int sheets = static_cast<int>(options.bands.size());
    int capacity = kHeadsPerSheet * sheets + options.overflowSlots;
    ASSERT_TRUE(createNewContest(state, sheets, 6.0 * capacity + 2000 + 800.0 * sheets));
    ASSERT_EQ(state.slotCapacity, capacity);
    for (int s = 1; s <= sheets; ++s) {
      state.bandName[s] = options.bands[s - 1];
      state.pointsPerQso[s] = 1;
    }
    state.separateMultipliers = options.separateMultipliers ? 1 : 0;
    state.wholeExchangeAnswer = options.wholeExchange ? "Y" : "N";
    state.hardCopyAnswer = options.hardCopy ? "Y" : "N";
    state.clockAnswer = "N";
    state.currentDate = "12/21/86";
    state.currentMode = "SSB";
    table = CommandTable();
    addEntryCommands(table, station, log);
    log.close();
    disk.files.clear();
    log.open();
  }

  // One pass of the prompt: the typed line, then any further lines the
  // command asks for.  Returns what the screen showed.
  std::string enter(const std::string& line, const std::vector<std::string>& more = {}) {
    console.takeTranscript();
    console.type(line);
    for (const std::string& next : more) console.type(next);
    state.entryStatus = kStatusClear;
    readEntryLine(station);
    if (state.entryStatus != kStatusStop) {
      if (const CommandRow* row = table.find(state.token)) row->run();
      else table.callEntry();
    }
    EXPECT_FALSE(console.inputLeft()) << "lines left unread after " << line;
    return console.takeTranscript();
  }

  // Logs a QSO from one full line, quietly.
  void logged(const std::string& line) {
    real before = state.nextQsoNumber;
    enter(line);
    ASSERT_EQ(state.nextQsoNumber, before + 1) << line << " was not logged";
  }

  // Record n of the contest log as its 47 bytes.
  std::string record(int n) const {
    auto file = disk.files.find(kLogFileName);
    if (file == disk.files.end() || file->second.size() < static_cast<std::size_t>(n) * kQsoRecordSize) return {};
    return file->second.substr(static_cast<std::size_t>(n - 1) * kQsoRecordSize, kQsoRecordSize);
  }
};

}  // namespace qso
