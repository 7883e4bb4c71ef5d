#include "contest/state_file.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "contest/slot_file.h"
#include "contest/testing/sample_contest.h"

namespace qso {
namespace {

std::vector<std::string> linesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t at = 0;
  while (at < text.size()) {
    std::size_t end = text.find("\r\n", at);
    lines.push_back(text.substr(at, end - at));
    at = end + 2;
  }
  return lines;
}

std::string joined(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  return text;
}

// The sample's state file with line n (from 1) replaced.
std::string withLine(int n, const std::string& replacement) {
  std::vector<std::string> lines = linesOf(kSampleStateFile);
  lines[static_cast<std::size_t>(n - 1)] = replacement;
  return joined(lines);
}

TEST(StateFile, WritesEveryItemInOrderByteForByte) { EXPECT_EQ(composeStateFile(sampleContest()), kSampleStateFile); }

TEST(StateFile, LineFormsAsBytes) {
  std::string file = composeStateFile(sampleContest());
  EXPECT_NE(file.find("\r\n\x20\x31\x32\x20\r\n"), std::string::npos);  // the number 12
  ContestState shared = sampleContest();
  shared.separateMultipliers = 0;
  shared.multiplierCount[2] = 0;
  shared.multiplierName[2][1] = "IGNORED";
  std::string sharedFile = composeStateFile(shared);
  // Only group 1 writes entries when the sheets share one group.
  EXPECT_EQ(sharedFile.find("IGNORED"), std::string::npos);
  EXPECT_NE(sharedFile.find(" 5 , 1 , 0 \r\n 3 ,ENY\r\n 34 ,A,B\r\nN\r\n 0 \r\n"), std::string::npos);
}

TEST(StateFile, ReadsBackEverySavedMember) {
  ContestState saved = sampleContest();
  ContestState back;
  back.clockAnswer = "Y";  // asked at this start, not saved
  DiskStatus result = readSavedContest(composeStateFile(saved), composeSlotFile(saved), back);
  ASSERT_TRUE(result.ok()) << result.message();

  EXPECT_EQ(back.clockAnswer, "Y");
  EXPECT_EQ(back.hardCopyAnswer, saved.hardCopyAnswer);
  EXPECT_EQ(back.nextQsoNumber, saved.nextQsoNumber);
  EXPECT_EQ(back.contestName, saved.contestName);
  EXPECT_EQ(back.contestDate, saved.contestDate);
  EXPECT_EQ(back.sheetCount, saved.sheetCount);
  EXPECT_EQ(back.lastSlotUsed, saved.lastSlotUsed);
  EXPECT_EQ(back.slotCapacity, saved.slotCapacity);
  EXPECT_EQ(back.bandName, saved.bandName);
  EXPECT_EQ(back.periodCount, saved.periodCount);
  EXPECT_EQ(back.elapsedHours, saved.elapsedHours);
  EXPECT_EQ(back.periodStart, saved.periodStart);
  EXPECT_EQ(back.periodStop, saved.periodStop);
  EXPECT_EQ(back.periodEndQso, saved.periodEndQso);
  EXPECT_EQ(back.pointsPerQso, saved.pointsPerQso);
  EXPECT_EQ(back.sheetQsoCount, saved.sheetQsoCount);
  EXPECT_EQ(back.multiplierCount, saved.multiplierCount);
  EXPECT_EQ(back.multiplierName, saved.multiplierName);
  EXPECT_EQ(back.multiplierQsos, saved.multiplierQsos);
  EXPECT_EQ(back.slotWord1, saved.slotWord1);
  EXPECT_EQ(back.slotWord2, saved.slotWord2);
  EXPECT_EQ(back.slotLink, saved.slotLink);
  EXPECT_EQ(back.wholeExchangeAnswer, saved.wholeExchangeAnswer);
  EXPECT_EQ(back.separateMultipliers, saved.separateMultipliers);
  EXPECT_EQ(back.slotWord1.size(), 101u);  // sized by the saved capacity
}

TEST(StateFile, FractionalHoursAndReportBehindTheStateReadBack) {
  ContestState saved = sampleContest();
  saved.elapsedHours = 0.25f;
  saved.periodEndQso[2] = 12;
  std::string file = composeStateFile(saved);
  EXPECT_NE(file.find("\r\n .25 \r\n"), std::string::npos);
  ContestState back;
  std::string withReport = file + "\a\r\n                          * MULTIPLIER SUMMARY *\r\n";
  ASSERT_EQ(readSavedContest(withReport, composeSlotFile(saved), back).fault(), DiskFault::none);
  EXPECT_EQ(back.elapsedHours, 0.25f);
  EXPECT_EQ(back.periodEndQso[2], 12);
  EXPECT_EQ(back.periodStop[2], "");
}

struct BadFile {
  const char* what;
  std::function<std::string()> stateFile;
  std::function<std::string()> slotFile;
  DiskFault fault;
  const char* message;
};

std::string sampleSlots() { return composeSlotFile(sampleContest()); }
std::function<std::string()> line(int n, std::string text) {
  return [n, text] { return withLine(n, text); };
}
std::function<std::string()> goodState() {
  return [] { return std::string(kSampleStateFile); };
}
std::function<std::string()> goodSlots() { return sampleSlots; }
// The sample's slots with slot k linked to `link`.
std::function<std::string()> slotLinked(int k, int16 link) {
  return [k, link] {
    ContestState s = sampleContest();
    s.slotLink[k] = link;
    return composeSlotFile(s);
  };
}

TEST(StateFile, RefusesDamagedFilesNamingFileAndFault) {
  const std::vector<BadFile> cases = {
      {"empty file", [] { return std::string(); }, goodSlots(), DiskFault::pastEnd,
       "Input past end of file - DUPELOGA"},
      {"ends in the sheets",
       [] { return std::string(kSampleStateFile).substr(0, std::string(kSampleStateFile).find(" 5 , 1")); },
       goodSlots(), DiskFault::pastEnd, "Input past end of file - DUPELOGA"},
      {"qso number 0", line(2, " 0 "), goodSlots(), DiskFault::damaged,
       "DUPELOGA LINE 2 DAMAGED: NEXT QSO NUMBER MUST BE A WHOLE NUMBER FROM 1 TO 16777216"},
      {"qso number text", line(2, "TWELVE"), goodSlots(), DiskFault::damaged,
       "DUPELOGA LINE 2 DAMAGED: NEXT QSO NUMBER MUST BE A WHOLE NUMBER FROM 1 TO 16777216"},
      {"empty number line", line(2, ""), goodSlots(), DiskFault::damaged,
       "DUPELOGA LINE 2 DAMAGED: NEXT QSO NUMBER MUST BE A WHOLE NUMBER FROM 1 TO 16777216"},
      {"next qso number lowered below the sheets' counts", line(2, " 3 "), goodSlots(), DiskFault::damaged,
       "DUPELOGA LINE 2 DAMAGED: THE SHEETS COUNT 3 QSOS, BUT THE NEXT QSO NUMBER 3 LEAVES ROOM FOR 2"},
      {"sheets not whole", line(5, " 2.5 "), goodSlots(), DiskFault::damaged,
       "DUPELOGA LINE 5 DAMAGED: NUMBER OF SHEETS MUST BE A WHOLE NUMBER FROM 1 TO 1260"},
      {"too many sheets", line(5, " 1261 "), goodSlots(), DiskFault::damaged,
       "DUPELOGA LINE 5 DAMAGED: NUMBER OF SHEETS MUST BE A WHOLE NUMBER FROM 1 TO 1260"},
      {"last slot inside the heads", line(6, " 51 "), goodSlots(), DiskFault::damaged,
       "DUPELOGA LINE 6 DAMAGED: LAST SLOT USED MUST BE A WHOLE NUMBER FROM 52 TO 32767"},
      {"last slot not whole", line(6, " 53.5 "), goodSlots(), DiskFault::damaged,
       "DUPELOGA LINE 6 DAMAGED: LAST SLOT USED MUST BE A WHOLE NUMBER FROM 52 TO 32767"},
      {"last slot beyond capacity", line(6, " 101 "), goodSlots(), DiskFault::damaged,
       "DUPELOGA LINE 7 DAMAGED: LAST SLOT USED 101 IS BEYOND THE SLOT CAPACITY 100"},
      {"capacity without overflow", line(7, " 52 "), goodSlots(), DiskFault::damaged,
       "DUPELOGA LINE 7 DAMAGED: SLOT CAPACITY MUST BE A WHOLE NUMBER FROM 53 TO 32767"},
      {"capacity beyond 16 bits", line(7, " 32768 "), goodSlots(), DiskFault::damaged,
       "DUPELOGA LINE 7 DAMAGED: SLOT CAPACITY MUST BE A WHOLE NUMBER FROM 53 TO 32767"},
      {"band name too long", line(9, "144MHZFM2"), goodSlots(), DiskFault::damaged,
       "DUPELOGA LINE 9 DAMAGED: BAND NAME LONGER THAN 8 CHARACTERS"},
      {"two sheets of one name", line(9, "20"), goodSlots(), DiskFault::damaged,
       "DUPELOGA LINE 9 DAMAGED: TWO SHEETS NAMED 20"},
      {"16 periods", line(10, " 16 "), goodSlots(), DiskFault::damaged,
       "DUPELOGA LINE 10 DAMAGED: NUMBER OF PERIODS MUST BE A WHOLE NUMBER FROM 0 TO 15"},
      {"hours not a number", line(11, " 1.5X "), goodSlots(), DiskFault::damaged,
       "DUPELOGA LINE 11 DAMAGED: OPERATING HOURS MUST BE A NUMBER"},
      {"hours beyond a real", line(11, " 1E+39 "), goodSlots(), DiskFault::damaged,
       "DUPELOGA LINE 11 DAMAGED: OPERATING HOURS MUST BE A NUMBER"},
      {"period end negative", line(14, "-1 "), goodSlots(), DiskFault::damaged,
       "DUPELOGA LINE 14 DAMAGED: QSO NUMBER AT THE END OF A PERIOD MUST BE A WHOLE NUMBER FROM 0 TO 16777216"},
      {"sheet line of two numbers", line(18, " 2 , 37 "), goodSlots(), DiskFault::damaged,
       "DUPELOGA LINE 18 DAMAGED: SHEET LINE MUST HOLD THREE NUMBERS"},
      {"points 0", line(18, " 0 , 37 , 2 "), goodSlots(), DiskFault::damaged,
       "DUPELOGA LINE 18 DAMAGED: POINTS PER QSO MUST BE A WHOLE NUMBER FROM 1 TO 32767"},
      {"qso count beyond 16 bits", line(18, " 2 , 32768 , 2 "), goodSlots(), DiskFault::damaged,
       "DUPELOGA LINE 18 DAMAGED: QSO COUNT MUST BE A WHOLE NUMBER FROM 0 TO 32767"},
      {"151 multipliers", line(19, " 5 , 4 , 151 "), goodSlots(), DiskFault::damaged,
       "DUPELOGA LINE 19 DAMAGED: MULTIPLIER COUNT MUST BE A WHOLE NUMBER FROM 0 TO 150"},
      {"multiplier line without comma", line(20, " 3 ENY"), goodSlots(), DiskFault::damaged,
       "DUPELOGA LINE 20 DAMAGED: MULTIPLIER LINE WITHOUT A COMMA"},
      {"multiplier qsos not whole", line(21, " 3.5 ,A,B"), goodSlots(), DiskFault::damaged,
       "DUPELOGA LINE 21 DAMAGED: MULTIPLIER QSO COUNT MUST BE A WHOLE NUMBER FROM 1 TO 32767"},
      {"multiplier without qsos", line(21, " 0 ,A,B"), goodSlots(), DiskFault::damaged,
       "DUPELOGA LINE 21 DAMAGED: MULTIPLIER QSO COUNT MUST BE A WHOLE NUMBER FROM 1 TO 32767"},
      {"separate 2", line(24, " 2 "), goodSlots(), DiskFault::damaged,
       "DUPELOGA LINE 24 DAMAGED: SEPARATE MULTIPLIERS MUST BE A WHOLE NUMBER FROM 0 TO 1"},
      {"shared group with entries of sheet 2", line(24, " 0 "), goodSlots(), DiskFault::damaged,
       "DUPELOGA LINE 24 DAMAGED: SHEET 2 HAS MULTIPLIERS OF ITS OWN, BUT THE SHEETS SHARE ONE GROUP"},
      {"slot file missing", goodState(), [] { return std::string(); }, DiskFault::damaged,
       "DUPELOGB DAMAGED: IT HOLDS 0 OF THE 54 SLOTS IN USE"},
      {"slot file short", goodState(), [] { return sampleSlots().substr(0, 53 * 6 + 5); }, DiskFault::damaged,
       "DUPELOGB DAMAGED: IT HOLDS 53 OF THE 54 SLOTS IN USE"},
      {"link backwards", goodState(), slotLinked(54, 53), DiskFault::damaged,
       "DUPELOGB DAMAGED: SLOT 54 LINKS TO 53, NOT TO A LATER OVERFLOW SLOT IN USE"},
      {"link to itself", goodState(), slotLinked(54, 54), DiskFault::damaged,
       "DUPELOGB DAMAGED: SLOT 54 LINKS TO 54, NOT TO A LATER OVERFLOW SLOT IN USE"},
      {"link into the heads", goodState(), slotLinked(1, 30), DiskFault::damaged,
       "DUPELOGB DAMAGED: SLOT 1 LINKS TO 30, NOT TO A LATER OVERFLOW SLOT IN USE"},
      {"link past the slots in use", goodState(), slotLinked(53, 55), DiskFault::damaged,
       "DUPELOGB DAMAGED: SLOT 53 LINKS TO 55, NOT TO A LATER OVERFLOW SLOT IN USE"},
      {"negative link", goodState(), slotLinked(2, -3), DiskFault::damaged,
       "DUPELOGB DAMAGED: SLOT 2 LINKS TO -3, NOT TO A LATER OVERFLOW SLOT IN USE"},
      {"two chains join", goodState(), slotLinked(2, 54), DiskFault::damaged,
       "DUPELOGB DAMAGED: SLOT 54 IS LINKED FROM TWO SLOTS"},
      {"slot on no chain", goodState(), slotLinked(53, 0), DiskFault::damaged,
       "DUPELOGB DAMAGED: SLOT 54 IS IN USE BUT ON NO CHAIN"},
      {"a call fewer than the sheet counts", goodState(),
       [] {
         ContestState s = sampleContest();
         s.slotWord1[54] = kRemovedCall;
         return composeSlotFile(s);
       },
       DiskFault::damaged, "DUPELOGB DAMAGED: SHEET 1 HOLDS 1 CALLS, BUT DUPELOGA COUNTS 2 QSOS"},
      {"a call more", goodState(),
       [] {
         ContestState s = sampleContest();
         s.slotWord1[31] = 77;
         return composeSlotFile(s);
       },
       DiskFault::damaged, "DUPELOGB DAMAGED: SHEET 2 HOLDS 2 CALLS, BUT DUPELOGA COUNTS 1 QSOS"},
  };
  // As many QSOs as the sheets count is enough.
  ContestState fits;
  EXPECT_TRUE(readSavedContest(line(2, " 4 ")(), goodSlots()(), fits).ok());
  for (const BadFile& bad : cases) {
    SCOPED_TRACE(bad.what);
    ContestState state;
    state.contestName = "UNTOUCHED";
    DiskStatus result = readSavedContest(bad.stateFile(), bad.slotFile(), state);
    EXPECT_EQ(result.fault(), bad.fault);
    EXPECT_EQ(result.message(), bad.message);
    EXPECT_EQ(state.contestName, "UNTOUCHED");
    EXPECT_TRUE(state.slotWord1.empty());
  }
}

TEST(StateFile, AStateFileCutAnywhereIsRefusedOrReadsWhole) {
  ContestState saved = sampleContest();
  std::string whole = composeStateFile(saved);
  std::string slots = composeSlotFile(saved);
  for (std::size_t length = 0; length < whole.size(); ++length) {
    SCOPED_TRACE(length);
    ContestState back;
    DiskStatus result = readSavedContest(whole.substr(0, length), slots, back);
    if (result.ok()) {
      // Only the line end or the blank of the last number may be missing.
      EXPECT_GE(length, whole.size() - 3);
      EXPECT_EQ(composeStateFile(back), whole);
    } else {
      EXPECT_FALSE(result.message().empty());
      EXPECT_TRUE(back.bandName.empty());
    }
  }
}

TEST(StateFile, ASlotFileCutAnywhereIsRefused) {
  ContestState saved = sampleContest();
  std::string slots = composeSlotFile(saved);
  for (std::size_t length = 0; length < slots.size(); ++length) {
    ContestState back;
    DiskStatus result = readSavedContest(kSampleStateFile, slots.substr(0, length), back);
    EXPECT_EQ(result.fault(), DiskFault::damaged) << length;
  }
  // Records beyond the slots in use, left by an older save, are ignored.
  ContestState back;
  EXPECT_EQ(readSavedContest(kSampleStateFile, slots + std::string(12, '\x7F'), back).fault(), DiskFault::none);
  EXPECT_EQ(back.slotWord1[55], 0);
}

}  // namespace
}  // namespace qso
