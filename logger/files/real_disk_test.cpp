#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include <sys/stat.h>
#include <unistd.h>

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

ino_t inodeOf(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 ? info.st_ino : 0;
}

TEST_F(RealDiskTest, OverwriteKeepsTheFileAndLinksGiveItASecondName) {
  RealDisk disk(folder_);
  ASSERT_EQ(disk.overwriteFile("A", "a longer text"), DiskStatus::ok);  // created
  ino_t before = inodeOf(folder_ + "/A");
  ASSERT_EQ(disk.overwriteFile("A", "short"), DiskStatus::ok);
  EXPECT_EQ(contents("A"), "short");  // cut to the new size
  EXPECT_EQ(inodeOf(folder_ + "/A"), before);

  ASSERT_EQ(disk.link("A", "B"), DiskStatus::ok);
  EXPECT_EQ(inodeOf(folder_ + "/B"), before);
  EXPECT_NE(disk.link("A", "B"), DiskStatus::ok);  // the second name is taken
  EXPECT_EQ(disk.link("MISSING", "C"), DiskStatus::notFound);
  ASSERT_EQ(disk.remove("A"), DiskStatus::ok);
  EXPECT_EQ(contents("B"), "short");
  EXPECT_EQ(disk.remove("A"), DiskStatus::notFound);
}

// The folder's files, with the k-th file flush failing.
class FailingFlushDisk : public RealDisk {
 public:
  FailingFlushDisk(const std::string& folder, int failAt) : RealDisk(folder), failAt_(failAt) {}
  DiskStatus flushFile(const std::string& name) override {
    return ++flushes_ == failAt_ ? DiskStatus::ioError : RealDisk::flushFile(name);
  }

 private:
  int failAt_;
  int flushes_ = 0;
};

// Only a real folder has files with two names: a save cut off between
// keeping the state file and replacing it leaves "DUPELOGA.OLD" a second
// name of "DUPELOGA", which the next save must not write through.
TEST_F(RealDiskTest, ASaveAfterACutOffOneNeverWritesThroughTheFileInUse) {
  ContestState state = sampleContest();
  ScriptedConsole console;
  Screen screen(console);
  FixedClock clock;
  RecordingPrinter printer;
  Station station{state, screen, clock, printer};
  RealDisk disk(folder_);
  saveAfterChange(station, disk);
  saveAfterChange(station, disk);  // the spares exist now
  ASSERT_TRUE(std::filesystem::exists(folder_ + "/DUPELOGA.OLD"));

  // The cut-off save: its state file written, the old one kept as a
  // second name, no rename yet.
  std::filesystem::remove(folder_ + "/DUPELOGA.OLD");
  ASSERT_EQ(::link((folder_ + "/DUPELOGA").c_str(), (folder_ + "/DUPELOGA.OLD").c_str()), 0);
  ASSERT_EQ(disk.writeFile("DUPELOGA.NEW", "HALF"), DiskStatus::ok);

  // The next save fails at its first flush, after its first write.
  state.nextQsoNumber = 99;
  FailingFlushDisk failing(folder_, 1);
  EXPECT_THROW(saveAfterChange(station, failing), ProgramEnd);
  EXPECT_EQ(contents("DUPELOGA"), kSampleStateFile);

  ContestState back;
  Station resumed{back, screen, clock, printer};
  resumeContest(resumed, disk);
  EXPECT_EQ(composeStateFile(back), kSampleStateFile);
  saveAfterChange(station, disk);
  EXPECT_EQ(contents("DUPELOGA"), composeStateFile(state));
  EXPECT_NE(inodeOf(folder_ + "/DUPELOGA"), inodeOf(folder_ + "/DUPELOGA.OLD"));
}

}  // namespace
}  // namespace qso
