#include "files/contest_log.h"

#include <gtest/gtest.h>

#include "core/program_end.h"
#include "files/memory_disk.h"

namespace qso {
namespace {

TEST(QsoRecord, FieldsArePaddedOrCutToTheirWidths) {
  struct Case {
    const char* what;
    QsoRecord record;
    const char* bytes;
  };
  const Case cases[] = {
      {"report and multiplier", {"06/25/26", "1234", "W1AB", "20", "SSB", "599 - ENY"},
       "06/25/261234W1AB      20   SSB  599 - ENY      "},
      {"new multiplier", {"06/25/26", "1234", "W1AB", "20", "SSB", "599 *      ENY"},
       "06/25/261234W1AB      20   SSB  599 *      ENY "},
      {"band of 8 cut to 5, exchange cut to 15", {"12-22-26", "0001", "VE3ABC/QRP", "144MHZFM", "CW", "59 *      ONTARIO"},
       "12-22-260001VE3ABC/QRP144MHCW   59 *      ONTAR"},
      {"whole exchange, deleted call", {"06/25/26", "1234", "*", "40", "CW", " - *"},
       "06/25/261234*         40   CW    - *           "},
      {"every field too long", {"123456789", "12345", "12345678901", "123456", "123456", "1234567890123456"},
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

TEST(ContestLog, RecordNLiesAtItsOffsetAndAnExistingLogIsKept) {
  MemoryDisk disk;
  disk.files["CONTSTLG"] = std::string(5 * 47, 'O');  // an earlier, longer contest
  ContestLog log(disk);
  log.open();
  EXPECT_EQ(disk.files["CONTSTLG"].size(), 5u * 47);  // not emptied
  log.writeQsoRecord(1, {"06/25/26", "1234", "W1AB", "20", "SSB", "599 - ENY"});
  const std::string& file = disk.files["CONTSTLG"];
  EXPECT_EQ(file.substr(0, 47), "06/25/261234W1AB      20   SSB  599 - ENY      ");
  EXPECT_EQ(file.substr(47), std::string(4 * 47, 'O'));  // old records beyond stay

  QsoRecord back = log.readQsoRecord(1);
  EXPECT_EQ(back.call, "W1AB      ");
  EXPECT_EQ(back.exchange, "599 - ENY      ");
}

TEST(ContestLog, AMissingLogIsCreatedEmptyAndGrowsWithZeroGaps) {
  MemoryDisk disk;
  ContestLog log(disk);
  log.open();
  ASSERT_EQ(disk.files.count("CONTSTLG"), 1u);
  EXPECT_EQ(disk.files["CONTSTLG"], "");
  log.writeQsoRecord(3, {"D", "T", "C", "B", "M", "E"});
  EXPECT_EQ(disk.files["CONTSTLG"].size(), 3u * 47);
  EXPECT_EQ(disk.files["CONTSTLG"].substr(0, 94), std::string(94, '\0'));

  // Past the end, a record reads as 47 zero bytes without an error.
  QsoRecord past = log.readQsoRecord(9);
  EXPECT_EQ(past.date + past.time + past.call + past.band + past.mode + past.exchange, std::string(47, '\0'));
}

TEST(ContestLog, EveryRecordIsFlushedBeforeTheWriteReturns) {
  MemoryDisk disk;
  ContestLog log(disk);
  log.open();
  log.writeQsoRecord(2, {"D", "T", "C", "B", "M", "E"});
  EXPECT_EQ(disk.log, (std::vector<std::string>{"open CONTSTLG", "flush folder", "write CONTSTLG at 47",
                                                "flush CONTSTLG"}));
}

TEST(ContestLog, AClosedLogIsOpenedAgainRatherThanLosingARecord) {
  MemoryDisk disk;
  ContestLog log(disk);
  log.writeQsoRecord(1, {"D", "T", "C", "B", "M", "E"});
  EXPECT_TRUE(log.isOpen());
  EXPECT_EQ(disk.files["CONTSTLG"].size(), 47u);
}

TEST(ContestLog, FaultsEndTheRunWithTheirMessage) {
  struct Case {
    MemoryDisk::Operation operation;
    DiskFault fault;
    const char* message;
  };
  const Case cases[] = {
      {MemoryDisk::Operation::write, DiskFault::diskFull, "Disk full - CONTSTLG"},
      {MemoryDisk::Operation::flush, DiskFault::ioError, "Device I/O error - CONTSTLG"},
  };
  for (const Case& c : cases) {
    MemoryDisk disk;
    ContestLog log(disk);
    log.open();
    disk.failOn(c.operation, 1, c.fault);
    try {
      log.writeQsoRecord(1, {"D", "T", "C", "B", "M", "E"});
      ADD_FAILURE() << "no fault";
    } catch (const ProgramEnd& end) {
      EXPECT_EQ(end.kind(), ProgramEnd::Kind::fault);
      EXPECT_STREQ(end.what(), c.message);
    }
  }
}

}  // namespace
}  // namespace qso
