#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "core/program_end.h"
#include "core/scripted_console.h"
#include "files/contest_log.h"
#include "files/contest_save.h"
#include "files/disk.h"
#include "files/sample_contest.h"
#include "files/slot_file.h"
#include "files/state_file.h"

namespace qso {
namespace {

class RealDiskTest : public testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/qsokeeper-disk-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    folder_ = pattern;
  }
  void TearDown() override { std::filesystem::remove_all(folder_); }

  std::string contents(const std::string& name) {
    std::ifstream in(folder_ + "/" + name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }

  std::string folder_;
};

TEST_F(RealDiskTest, FileOperationsAndTheirStatuses) {
  RealDisk disk(folder_);
  std::string read;
  EXPECT_EQ(disk.readFile("MISSING", &read), DiskStatus::notFound);
  EXPECT_EQ(disk.exists("MISSING"), DiskStatus::notFound);
  EXPECT_EQ(disk.writeFile("A", "first"), DiskStatus::ok);
  EXPECT_EQ(disk.writeFile("A", "new"), DiskStatus::ok);  // emptied first
  EXPECT_EQ(disk.appendFile("A", "+more"), DiskStatus::ok);
  EXPECT_EQ(disk.flushFile("A"), DiskStatus::ok);
  EXPECT_EQ(disk.writeFile("B", "old"), DiskStatus::ok);
  EXPECT_EQ(disk.rename("A", "B"), DiskStatus::ok);
  EXPECT_EQ(disk.flushFolder(), DiskStatus::ok);
  EXPECT_EQ(disk.exists("A"), DiskStatus::notFound);
  EXPECT_EQ(disk.readFile("B", &read), DiskStatus::ok);
  EXPECT_EQ(read, "new+more");
  EXPECT_EQ(disk.flushFile("MISSING"), DiskStatus::notFound);
  EXPECT_EQ(disk.rename("MISSING", "C"), DiskStatus::notFound);

  RealDisk nowhere(folder_ + "/no-such-folder");
  EXPECT_EQ(nowhere.writeFile("A", "x"), DiskStatus::notFound);
  EXPECT_EQ(faultMessage(DiskStatus::notFound), "File not found");
  EXPECT_EQ(faultMessage(DiskStatus::diskFull), "Disk full");
}

TEST_F(RealDiskTest, LogRecordsOnDisk) {
  RealDisk disk(folder_);
  {
    ContestLog log(disk);
    log.open();
    log.writeQsoRecord(2, {"06/25/26", "1234", "W1AB", "20", "SSB", "599 - ENY"});
  }
  EXPECT_EQ(contents("CONTSTLG"),
            std::string(47, '\0') + "06/25/261234W1AB      20   SSB  599 - ENY      ");
  ContestLog again(disk);
  again.open();  // kept, not emptied
  EXPECT_EQ(again.readQsoRecord(2).call, "W1AB      ");
  EXPECT_EQ(again.readQsoRecord(3).call, std::string(10, '\0'));
}

TEST_F(RealDiskTest, SaveAndResumeInAFolder) {
  RealDisk disk(folder_);
  ContestState state = sampleContest();
  ScriptedConsole console;
  Screen screen(console);
  FixedClock clock;
  RecordingPrinter printer;
  Station station{state, screen, clock, printer};
  saveContest(station, disk);
  EXPECT_EQ(contents("DUPELOGA"), kSampleStateFile);
  EXPECT_EQ(contents("DUPELOGB"), composeSlotFile(sampleContest()));
  EXPECT_FALSE(std::filesystem::exists(folder_ + "/DUPELOGA.NEW"));

  ContestState back;
  Station resumed{back, screen, clock, printer};
  resumeContest(resumed, disk);
  EXPECT_EQ(composeStateFile(back), kSampleStateFile);
  EXPECT_EQ(back.slotLink[53], 54);
}

}  // namespace
}  // namespace qso
