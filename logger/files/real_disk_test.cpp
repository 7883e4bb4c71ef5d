#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <functional>

#include <sys/stat.h>
#include <unistd.h>

#include "core/program_end.h"
#include "files/contest_log.h"
#include "files/contest_save.h"
#include "files/disk.h"
#include "files/slot_file.h"
#include "files/state_file.h"
#include "testing/sample_contest.h"
#include "testing/station_rig.h"
#include "testsupport/temp_folder.h"

namespace qso {
namespace {

// A folder of its own, and a station with the sample contest.
class RealDiskTest : public testing::Test {
 protected:
  RealDiskTest() { state = sampleContest(); }
  std::string contents(const std::string& name) { return temp_.read(name); }

  StationRig rig;
  ContestState& state = rig.state;
  Station& station = rig.station;

  testsupport::TempFolder temp_{"qsokeeper-disk"};
  std::string folder_ = temp_.path();
};

TEST_F(RealDiskTest, FileOperationsAndTheirStatuses) {
  RealDisk disk(folder_);
  std::string read;
  EXPECT_EQ(disk.readFile("MISSING", &read).fault(), DiskFault::notFound);
  EXPECT_EQ(disk.exists("MISSING").fault(), DiskFault::notFound);
  EXPECT_EQ(disk.writeFile("A", "first").fault(), DiskFault::none);
  EXPECT_EQ(disk.writeFile("A", "new").fault(), DiskFault::none);  // emptied first
  EXPECT_EQ(disk.appendFile("A", "+more").fault(), DiskFault::none);
  EXPECT_EQ(disk.flushFile("A").fault(), DiskFault::none);
  EXPECT_EQ(disk.writeFile("B", "old").fault(), DiskFault::none);
  EXPECT_EQ(disk.rename("A", "B").fault(), DiskFault::none);
  EXPECT_EQ(disk.flushFolder().fault(), DiskFault::none);
  EXPECT_EQ(disk.exists("A").fault(), DiskFault::notFound);
  EXPECT_EQ(disk.readFile("B", &read).fault(), DiskFault::none);
  EXPECT_EQ(read, "new+more");
  EXPECT_EQ(disk.flushFile("MISSING").fault(), DiskFault::notFound);
  EXPECT_EQ(disk.rename("MISSING", "C").fault(), DiskFault::notFound);

  RealDisk nowhere(folder_ + "/no-such-folder");
  EXPECT_EQ(nowhere.writeFile("A", "x").fault(), DiskFault::notFound);
}

TEST(DiskStatus, TheSystemsErrorsBecomeThePlainMessagesWithTheFilesName) {
  const std::pair<int, const char*> cases[] = {
      {ENOENT, "File not found - DUPELOGA"},
      {ENOSPC, "Disk full - DUPELOGA"},
      {EDQUOT, "Disk full - DUPELOGA"},
      {EACCES, "Permission denied - DUPELOGA"},
      {EROFS, "Permission denied - DUPELOGA"},
      {EISDIR, "Path/File access error - DUPELOGA"},
      {ENOTDIR, "Path/File access error - DUPELOGA"},
      {EIO, "Device I/O error - DUPELOGA"},
  };
  for (const auto& [error, message] : cases) EXPECT_EQ(statusOfErrno(error, "DUPELOGA").message(), message);
  EXPECT_EQ(DiskStatus().message(), "");
  EXPECT_EQ(DiskStatus::damaged("DUPELOGA", "WHAT", 5).message(), "DUPELOGA LINE 5 DAMAGED: WHAT");
}

TEST_F(RealDiskTest, EveryFaultOfARealFolderNamesItsFile) {
  RealDisk disk(folder_);
  auto resume = [&] {
    StationRig resumed;
    resumeContest(resumed.station, disk);
  };

  EXPECT_EQ(faultOf(resume), "File not found - DUPELOGA");

  std::filesystem::create_directory(folder_ + "/CONTSTLG");
  EXPECT_EQ(faultOf([&] { ContestLog(disk, state).open(); }), "Path/File access error - CONTSTLG");

  std::filesystem::create_directory(folder_ + "/DUPELOGA.NEW");
  EXPECT_EQ(faultOf([&] { saveContest(station, disk); }), "Path/File access error - DUPELOGA.NEW");
  std::filesystem::remove(folder_ + "/DUPELOGA.NEW");

  saveContest(station, disk);
  std::filesystem::resize_file(folder_ + "/DUPELOGA", 40);
  EXPECT_EQ(faultOf(resume), "Input past end of file - DUPELOGA");

  // A real full disk.
  RealDisk devices("/dev");
  EXPECT_EQ(devices.appendFile("full", "x").message(), "Disk full - full");

  // The contest's folder removed under the running program.
  std::filesystem::remove_all(folder_);
  // (The save's first file is the journal it makes when there is none.)
  EXPECT_EQ(faultOf([&] { saveContest(station, disk); }), "File not found - DUPELOGJ");
}

TEST_F(RealDiskTest, LogRecordsOnDisk) {
  RealDisk disk(folder_);
  {
    ContestLog log(disk, state);
    log.open();
    log.writeQso(2, {"06/25/26", "1234", "W1AB", "20", "SSB", "599 - ENY"}, {.sheet = 1});
  }
  EXPECT_EQ(contents("CONTSTLG"), std::string(47, '\0') + "06/25/261234W1AB      20   SSB  599 - ENY      ");
  ContestLog again(disk, state);
  again.open();  // kept, not emptied
  EXPECT_EQ(again.readQsoRecord(2).call, "W1AB      ");
  EXPECT_EQ(again.readQsoRecord(3).call, std::string(10, '\0'));
  EXPECT_EQ(again.readCompanion(2).value_or(QsoCompanion()).sheet, 1);
}

TEST_F(RealDiskTest, SaveAndResumeInAFolder) {
  RealDisk disk(folder_);
  saveContest(station, disk);
  ASSERT_EQ(disk.writeFile("CONTSTLG", sampleLog()).fault(), DiskFault::none);
  EXPECT_EQ(contents("DUPELOGA"), kSampleStateFile);
  EXPECT_EQ(contents("DUPELOGB"), composeSlotFile(sampleContest()));
  EXPECT_FALSE(std::filesystem::exists(folder_ + "/DUPELOGA.NEW"));

  StationRig resumed;
  ContestState& back = resumed.state;
  resumeContest(resumed.station, disk);
  EXPECT_EQ(composeStateFile(back), kSampleStateFile);
  EXPECT_EQ(back.slotLink[53], 54);
}

ino_t inodeOf(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 ? info.st_ino : 0;
}

TEST_F(RealDiskTest, OverwriteKeepsTheFileAndLinksGiveItASecondName) {
  RealDisk disk(folder_);
  ASSERT_EQ(disk.overwriteFile("A", "a longer text").fault(), DiskFault::none);  // created
  ino_t before = inodeOf(folder_ + "/A");
  ASSERT_EQ(disk.overwriteFile("A", "short").fault(), DiskFault::none);
  EXPECT_EQ(contents("A"), "short");  // cut to the new size
  EXPECT_EQ(inodeOf(folder_ + "/A"), before);

  ASSERT_EQ(disk.link("A", "B").fault(), DiskFault::none);
  EXPECT_EQ(inodeOf(folder_ + "/B"), before);
  EXPECT_NE(disk.link("A", "B").fault(), DiskFault::none);  // the second name is taken
  EXPECT_EQ(disk.link("MISSING", "C").fault(), DiskFault::notFound);
  ASSERT_EQ(disk.remove("A").fault(), DiskFault::none);
  EXPECT_EQ(contents("B"), "short");
  EXPECT_EQ(disk.remove("A").fault(), DiskFault::notFound);
}

// The folder's files, with the k-th file flush failing.
class FailingFlushDisk : public RealDisk {
 public:
  FailingFlushDisk(const std::string& folder, int failAt) : RealDisk(folder), failAt_(failAt) {}
  DiskStatus flushFile(const std::string& name) override {
    return ++flushes_ == failAt_ ? DiskStatus(DiskFault::ioError, name) : RealDisk::flushFile(name);
  }

 private:
  int failAt_;
  int flushes_ = 0;
};

// Only a real folder has files with two names: a save cut off between
// keeping the state file and replacing it leaves "DUPELOGA.OLD" a second
// name of "DUPELOGA", which the next save must not write through.
TEST_F(RealDiskTest, ASaveAfterACutOffOneNeverWritesThroughTheFileInUse) {
  RealDisk disk(folder_);
  ASSERT_EQ(disk.writeFile("CONTSTLG", sampleLog()).fault(), DiskFault::none);
  saveAfterChange(station, disk);
  saveAfterChange(station, disk);  // the spares exist now
  ASSERT_TRUE(std::filesystem::exists(folder_ + "/DUPELOGA.OLD"));

  // The cut-off save: its state file written, the old one kept as a
  // second name, no rename yet.
  std::filesystem::remove(folder_ + "/DUPELOGA.OLD");
  ASSERT_EQ(::link((folder_ + "/DUPELOGA").c_str(), (folder_ + "/DUPELOGA.OLD").c_str()), 0);
  ASSERT_EQ(disk.writeFile("DUPELOGA.NEW", "HALF").fault(), DiskFault::none);

  // The next save fails at its first flush, after its first write.
  state.nextQsoNumber = 99;
  FailingFlushDisk failing(folder_, 1);
  EXPECT_THROW(saveAfterChange(station, failing), ProgramEnd);
  EXPECT_EQ(contents("DUPELOGA"), kSampleStateFile);

  StationRig resumed;
  ContestState& back = resumed.state;
  resumeContest(resumed.station, disk);
  EXPECT_EQ(composeStateFile(back), kSampleStateFile);
  saveAfterChange(station, disk);
  EXPECT_EQ(contents("DUPELOGA"), composeStateFile(state));
  EXPECT_NE(inodeOf(folder_ + "/DUPELOGA"), inodeOf(folder_ + "/DUPELOGA.OLD"));
}

}  // namespace
}  // namespace qso
