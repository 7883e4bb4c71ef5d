#include "files/contest_log.h"

#include <gtest/gtest.h>

#include <functional>

#include "contest/program_end.h"
#include "contest/qso_companion.h"
#include "contest/testing/memory_disk.h"

namespace qso {
namespace {

TEST(QsoRecord, FieldsArePaddedOrCutToTheirWidths) {
  struct Case {
    const char* what;
    QsoRecord record;
    const char* bytes;
  };
  const Case cases[] = {
      {"report and multiplier",
       {"06/25/26", "1234", "W1AB", "20", "SSB", "599 - ENY"},
       "06/25/261234W1AB      20   SSB  599 - ENY      "},
      {"new multiplier",
       {"06/25/26", "1234", "W1AB", "20", "SSB", "599 *      ENY"},
       "06/25/261234W1AB      20   SSB  599 *      ENY "},
      {"band of 8 cut to 5, exchange cut to 15",
       {"12-22-26", "0001", "VE3ABC/QRP", "144MHZFM", "CW", "59 *      ONTARIO"},
       "12-22-260001VE3ABC/QRP144MHCW   59 *      ONTAR"},
      {"whole exchange, deleted call",
       {"06/25/26", "1234", "*", "40", "CW", " - *"},
       "06/25/261234*         40   CW    - *           "},
      {"every field too long",
       {"123456789", "12345", "12345678901", "123456", "123456", "1234567890123456"},
       "12345678123412345678901234512345123456789012345"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string bytes = formatQsoRecord(c.record);
    EXPECT_EQ(bytes, c.bytes);
    ASSERT_EQ(bytes.size(), static_cast<std::size_t>(kQsoRecordSize));
    QsoRecord back = parseQsoRecord(bytes);
    EXPECT_EQ(back.date + back.time + back.call + back.band + back.mode + back.exchange, bytes);
    EXPECT_EQ(back.call.size(), 10u);
  }
}

// The contest the log tests write for: two sheets that share their first 5
// characters, and a third.
ContestState threeSheets() {
  ContestState s;
  createResumedContest(s, 3, 200);
  s.contestName = "MICROWAVE";
  s.contestDate = "08/15/26";
  s.bandName[1] = "10GHZNB";
  s.bandName[2] = "10GHZ";
  s.bandName[3] = "20";
  s.nextQsoNumber = 10;
  return s;
}

const QsoRecord kOn10Ghz{"08/15/26", "1234", "W1AB", "10GHZ", "CW", "599 - FN42"};

TEST(ContestLog, RecordNLiesAtItsOffsetAndAnExistingLogIsKept) {
  MemoryDisk disk;
  disk.files["CONTSTLG"] = std::string(5 * 47, 'O');  // an earlier, longer contest
  ContestState state = threeSheets();
  ContestLog log(disk, state);
  log.open();
  EXPECT_EQ(disk.files["CONTSTLG"].size(), 5u * 47);  // not emptied
  log.writeQso(1, {"06/25/26", "1234", "W1AB", "20", "SSB", "599 - ENY"}, {.sheet = 3});
  const std::string& file = disk.files["CONTSTLG"];
  EXPECT_EQ(file.substr(0, 47), "06/25/261234W1AB      20   SSB  599 - ENY      ");
  EXPECT_EQ(file.substr(47), std::string(4 * 47, 'O'));  // old records beyond stay

  QsoRecord back = log.readQsoRecord(1);
  EXPECT_EQ(back.call, "W1AB      ");
  EXPECT_EQ(back.exchange, "599 - ENY      ");
}

TEST(ContestLog, AMissingLogIsCreatedEmptyAndGrowsWithZeroGaps) {
  MemoryDisk disk;
  ContestState state = threeSheets();
  ContestLog log(disk, state);
  log.open();
  ASSERT_EQ(disk.files.count("CONTSTLG"), 1u);
  EXPECT_EQ(disk.files["CONTSTLG"], "");
  log.writeQso(3, {"D", "T", "C", "B", "M", "E"}, {});
  EXPECT_EQ(disk.files["CONTSTLG"].size(), 3u * 47);
  EXPECT_EQ(disk.files["CONTSTLG"].substr(0, 94), std::string(94, '\0'));

  // Past the end, a record reads as 47 zero bytes without an error.
  QsoRecord past = log.readQsoRecord(9);
  EXPECT_EQ(past.date + past.time + past.call + past.band + past.mode + past.exchange, std::string(47, '\0'));
}

TEST(ContestLog, EveryRecordAndItsCompanionAreFlushedBeforeTheWriteReturns) {
  MemoryDisk disk;
  ContestState state = threeSheets();
  ContestLog log(disk, state);
  log.open();
  log.writeQso(2, {"D", "T", "C", "B", "M", "E"}, {});
  EXPECT_EQ(disk.log, (std::vector<std::string>{"open CONTSTLG", "open CONTSTLX", "write CONTSTLX at 0",
                                                "flush CONTSTLX", "flush folder", "write CONTSTLX at 384",
                                                "write CONTSTLG at 47", "flush CONTSTLX", "flush CONTSTLG"}));
}

TEST(ContestLog, AClosedLogIsOpenedAgainRatherThanLosingARecord) {
  MemoryDisk disk;
  ContestState state = threeSheets();
  ContestLog log(disk, state);
  log.writeQso(1, {"D", "T", "C", "B", "M", "E"}, {});
  EXPECT_TRUE(log.isOpen());
  EXPECT_EQ(disk.files["CONTSTLG"].size(), 47u);
}

TEST(ContestLog, FaultsEndTheRunWithTheirMessage) {
  struct Case {
    MemoryDisk::Operation operation;
    int k;
    DiskFault fault;
    const char* message;
  };
  const Case cases[] = {
      {MemoryDisk::Operation::write, 1, DiskFault::diskFull, "Disk full - CONTSTLX"},
      {MemoryDisk::Operation::write, 2, DiskFault::diskFull, "Disk full - CONTSTLG"},
      {MemoryDisk::Operation::flush, 2, DiskFault::ioError, "Device I/O error - CONTSTLG"},
  };
  for (const Case& c : cases) {
    MemoryDisk disk;
    ContestState state = threeSheets();
    ContestLog log(disk, state);
    log.open();
    disk.failOn(c.operation, c.k, c.fault);
    try {
      log.writeQso(1, {"D", "T", "C", "B", "M", "E"}, {});
      ADD_FAILURE() << "no fault";
    } catch (const ProgramEnd& end) {
      EXPECT_EQ(end.kind(), ProgramEnd::Kind::fault);
      EXPECT_STREQ(end.what(), c.message);
    }
  }
}

TEST(QsoCompanion, TheFileLayoutByteForByte) {
  std::string header = formatCompanionHeader();
  ASSERT_EQ(header.size(), 256u);
  EXPECT_EQ(header.substr(0, 16), std::string("CONTSTLX\x01\x00\x00\x01\x80\x00\x00\x00", 16));
  EXPECT_EQ(header.substr(16), std::string(240, '\0'));  // no edit journal

  QsoCompanion c{.qso = 258,
                 .logCheck = 0x11223344,
                 .contestCheck = 0x55667788,
                 .sheet = 2,
                 .frequencyHz = 10368100000,
                 .report = "599",
                 .multiplier = "FN42"};
  std::string bytes = formatQsoCompanion(c);
  ASSERT_EQ(bytes.size(), 128u);
  EXPECT_EQ(bytes.substr(4, 24), std::string("\x02\x01\x00\x00\x44\x33\x22\x11\x88\x77\x66\x55\x02\x00\x00\x00"
                                             "\xA0\xA6\xFC\x69\x02\x00\x00\x00",
                                             24));
  EXPECT_EQ(bytes.substr(28, 40), "599                 FN42                ");
  EXPECT_EQ(bytes.substr(68), std::string(60, '\0'));
  std::optional<QsoCompanion> back = parseQsoCompanion(bytes);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->frequencyHz, c.frequencyHz);
  EXPECT_EQ(back->multiplier, "FN42");
  bytes[30] ^= 1;  // any changed byte fails the record's check
  EXPECT_FALSE(parseQsoCompanion(bytes));
}

TEST(QsoCompanion, TellsTheSheetOfTwoThatShareTheirFirstFiveCharacters) {
  MemoryDisk disk;
  ContestState state = threeSheets();
  ContestLog log(disk, state);
  log.writeQso(1, kOn10Ghz, {.sheet = 2, .report = "599", .multiplier = "FN42"});
  log.writeQso(2, {"08/15/26", "1235", "K3AX", "20", "CW", "599 - FM19"}, {.sheet = 3});
  EXPECT_EQ(log.recordSheet(1), 2);
  EXPECT_EQ(log.recordSheet(2), 3);
  EXPECT_EQ(log.readCompanion(1).value_or(QsoCompanion()).multiplier, "FN42");

  // A log from before the companion file: only a band that fits one sheet
  // tells it.
  disk.files.erase("CONTSTLX");
  ContestLog older(disk, state);
  EXPECT_EQ(older.recordSheet(1), 0);
  EXPECT_EQ(older.recordSheet(2), 3);
  EXPECT_FALSE(older.readCompanion(2));
}

// A companion record left from another QSO or contest, or torn, counts as
// absent: the sheet is then told only where the band fits one sheet.
TEST(QsoCompanion, IsBelievedOnlyBesideTheVeryRecordItNames) {
  struct Case {
    const char* what;
    std::function<void(MemoryDisk&, ContestState&)> spoil;
  };
  const Case cases[] = {
      {"the log record rewritten alone",
       [](MemoryDisk& d, ContestState&) { d.files["CONTSTLG"].replace(12, 4, "N3XX"); }},
      {"another QSO's companion in its place",
       [](MemoryDisk& d, ContestState&) {
         std::string& x = d.files["CONTSTLX"];
         x.replace(256, 128, x.substr(256 + 128, 128));
         d.files["CONTSTLG"].replace(0, 47, d.files["CONTSTLG"].substr(47, 47));
       }},
      {"another contest's", [](MemoryDisk&, ContestState& s) { s.contestName = "OTHER"; }},
      {"the sheets in another order", [](MemoryDisk&, ContestState& s) { std::swap(s.bandName[1], s.bandName[2]); }},
      {"torn", [](MemoryDisk& d, ContestState&) { d.files["CONTSTLX"].replace(256 + 64, 64, 64, '\0'); }},
      {"cut short", [](MemoryDisk& d, ContestState&) { d.files["CONTSTLX"].resize(256 + 100); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MemoryDisk disk;
    ContestState state = threeSheets();
    {
      ContestLog log(disk, state);
      log.writeQso(1, kOn10Ghz, {.sheet = 2});
      log.writeQso(2, kOn10Ghz, {.sheet = 1});
    }
    c.spoil(disk, state);
    ContestLog log(disk, state);
    EXPECT_FALSE(log.readCompanion(1));
    EXPECT_EQ(log.recordSheet(1), 0);
    EXPECT_EQ(companionOf(disk.files["CONTSTLX"], disk.files["CONTSTLG"], 1, state).has_value(), false);
  }
}

TEST(QsoCompanion, AFileOfALaterLayoutIsReadAndWrittenInItsOwn) {
  MemoryDisk disk;
  ContestState state = threeSheets();
  CompanionLayout later{.version = 2, .headerSize = 512, .recordSize = 160};
  std::string file = formatCompanionHeader(later);
  QsoCompanion c{.qso = 1,
                 .logCheck = logRecordCheck(formatQsoRecord(kOn10Ghz)),
                 .contestCheck = contestCheckOf(state),
                 .sheet = 2};
  file += formatQsoCompanion(c, 160);
  disk.files["CONTSTLX"] = file;
  disk.files["CONTSTLG"] = formatQsoRecord(kOn10Ghz);
  ContestLog log(disk, state);
  EXPECT_EQ(log.recordSheet(1), 2);
  log.writeQso(2, kOn10Ghz, {.sheet = 1});
  EXPECT_EQ(disk.files["CONTSTLX"].size(), 512u + 2 * 160);
  EXPECT_EQ(disk.files["CONTSTLX"].substr(0, 256), file.substr(0, 256));
  EXPECT_EQ(companionOf(disk.files["CONTSTLX"], disk.files["CONTSTLG"], 2, state).value_or(QsoCompanion()).sheet, 1);
}

// An edit journals the record it rewrites; at the next start the record
// goes back only when the tables are as they were before the edit.
TEST(EditJournal, AnEditWhoseSaveNeverCountedIsUndoneAtTheNextStart) {
  const QsoRecord edited{"08/15/26", "1234", "N3XX", "10GHZ", "CW", "599 - FN42"};
  struct Case {
    const char* what;
    std::function<void(ContestState&)> atStart;  // the state the next start resumed
    bool undone;
  };
  const Case cases[] = {
      {"the save of the edit counted", [](ContestState&) {}, false},
      {"the tables as before the edit", [](ContestState& s) { s.sheetQsoCount[2] = 1; }, true},
      {"tables that moved on since", [](ContestState& s) { s.sheetQsoCount[2] = 7; }, false},
      {"another contest",
       [](ContestState& s) {
         s.sheetQsoCount[2] = 1;
         s.contestName = "OTHER";
       },
       false},
      {"a record past the log",
       [](ContestState& s) {
         s.sheetQsoCount[2] = 1;
         s.nextQsoNumber = 1;
       },
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MemoryDisk disk;
    ContestState state = threeSheets();
    state.sheetQsoCount[2] = 1;
    {
      ContestLog log(disk, state);
      log.writeQso(1, kOn10Ghz, {.sheet = 2, .multiplier = "FN42"});
      std::uint32_t before = tablesCheck(state);
      state.sheetQsoCount[2] = 2;  // what the edit changed in the tables
      log.rewriteQso(1, edited, {.sheet = 2, .multiplier = "FN42"}, before);
    }
    std::string afterEdit = disk.files["CONTSTLG"];
    c.atStart(state);
    ContestLog log(disk, state);
    log.open();
    EXPECT_EQ(disk.files["CONTSTLG"], c.undone ? formatQsoRecord(kOn10Ghz) : afterEdit);
    if (c.undone) {
      EXPECT_EQ(log.recordSheet(1), 2);
    }
    ContestLog again(disk, state);  // settled once: a second start changes nothing
    again.open();
    EXPECT_EQ(disk.files["CONTSTLG"], c.undone ? formatQsoRecord(kOn10Ghz) : afterEdit);
  }
}

}  // namespace
}  // namespace qso
