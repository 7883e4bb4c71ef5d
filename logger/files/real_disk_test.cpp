#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <functional>

#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "contest/program_end.h"
#include "files/contest_log.h"
#include "files/contest_save.h"
#include "contest/disk.h"
#include "contest/qso_record.h"
#include "contest/slot_file.h"
#include "contest/state_file.h"
#include "contest/testing/sample_contest.h"
#include "logger/testing/station_rig.h"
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

// What `run` returns in a child process whose files may grow to `limit`
// bytes and no further: the kernel's own refusal (EFBIG), as a full disk
// gives it for the file at hand.
std::string withFileSizeLimit(rlim_t limit, const std::function<std::string()>& run) {
  int out[2];
  if (::pipe(out) != 0) return "no pipe";
  pid_t child = ::fork();
  if (child == 0) {
    ::close(out[0]);
    ::signal(SIGXFSZ, SIG_IGN);
    rlimit size{limit, limit};
    ::setrlimit(RLIMIT_FSIZE, &size);
    std::string said = run();
    ssize_t written = ::write(out[1], said.data(), said.size());
    ::_exit(written == static_cast<ssize_t>(said.size()) ? 0 : 1);
  }
  ::close(out[1]);
  std::string said;
  char buffer[256];
  for (ssize_t n; (n = ::read(out[0], buffer, sizeof buffer)) > 0;) said.append(buffer, static_cast<std::size_t>(n));
  ::close(out[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  return said;
}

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

  // A real full disk: a file may grow no further.
  EXPECT_EQ(withFileSizeLimit(10, [&] { return disk.appendFile("GROWN", std::string(20, 'x')).message(); }),
            "Disk full - GROWN");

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

// A file written whole replaces the old one only once it is whole on the
// disk: a full disk leaves the old file and no stray new one.
TEST_F(RealDiskTest, AWholeFileReplacesTheOldOneOnlyOnceWritten) {
  RealDisk disk(folder_);
  temp_.write("TEST.LOG", std::string(200, 'o'));
  EXPECT_EQ(withFileSizeLimit(150, [&] { return disk.writeFile("TEST.LOG", std::string(300, 'n')).message(); }),
            "Disk full - TEST.LOG");
  EXPECT_EQ(contents("TEST.LOG"), std::string(200, 'o'));
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder_), {}), 1);

  // A stale new file of a cut-off run goes first.
  temp_.write(std::string("TEST.LOG") + kNewFileSuffix, "stale");
  ASSERT_TRUE(disk.writeFile("TEST.LOG", "new").ok());
  EXPECT_EQ(contents("TEST.LOG"), "new");
  EXPECT_FALSE(std::filesystem::exists(folder_ + "/TEST.LOG" + kNewFileSuffix));
}

// Links planted in the folder under the names a save writes: the file
// they lead to is never written, and the saves still resume.
TEST_F(RealDiskTest, NoSaveWritesThroughALinkPlantedInTheFolder) {
  for (const char* planted : {kNewStateFileName, kNewSlotFileName, kSpareStateFileName, kSpareSlotFileName,
                              kNewTeamOutboxFileName, kRadioBandsFileName}) {
    testsupport::TempFolder contest("qsokeeper-links");
    testsupport::TempFolder elsewhere("qsokeeper-elsewhere");
    elsewhere.write("TARGET", "not the logger's");
    RealDisk disk(contest.path());
    contest.write(kLogFileName, sampleLog());
    saveContest(station, disk);
    std::filesystem::create_symlink(elsewhere.file("TARGET"), contest.file(planted));

    ASSERT_TRUE(disk.writeFile(planted, "whole").ok()) << planted;  // replaced, not followed
    EXPECT_FALSE(std::filesystem::is_symlink(contest.file(planted))) << planted;
    std::filesystem::remove(contest.file(planted));
    std::filesystem::create_symlink(elsewhere.file("TARGET"), contest.file(planted));
    for (int save = 0; save < 3; ++save) saveAfterChange(station, disk);
    saveContest(station, disk);

    EXPECT_EQ(elsewhere.read("TARGET"), "not the logger's") << planted;
    StationRig resumed;
    resumeContest(resumed.station, disk);
    EXPECT_EQ(composeStateFile(resumed.state), composeStateFile(state)) << planted;
  }
}

// The contest's own files through a link: taken when it leads to a file of
// the folder, refused with its name (before anything is written through
// it) when it leads out of it.
TEST_F(RealDiskTest, AContestFileThatIsALinkOutOfTheFolderIsRefused) {
  RealDisk disk(folder_);
  testsupport::TempFolder elsewhere("qsokeeper-elsewhere");
  std::string outside = elsewhere.file("TARGET");
  elsewhere.write("TARGET", "kept");
  std::string refused = std::string(" IS A LINK: ") + outside + " IS OUTSIDE THE FOLDER";

  std::filesystem::create_symlink(outside, folder_ + "/CONTSTLG");
  EXPECT_EQ(faultOf([&] { ContestLog(disk, state).open(); }), "CONTSTLG" + refused);
  std::filesystem::create_symlink(outside, folder_ + "/DUPELOGA");
  StationRig resumed;
  EXPECT_EQ(faultOf([&] { resumeContest(resumed.station, disk); }), "DUPELOGA" + refused);
  // Kept as a spare by the saves, the link is replaced, not written over.
  for (int save = 0; save < 3; ++save) saveAfterChange(station, disk);
  EXPECT_EQ(elsewhere.read("TARGET"), "kept");
  std::filesystem::create_symlink("/dev/zero", folder_ + "/TEAMOUTB");
  std::unique_ptr<RecordFile> file;
  EXPECT_EQ(disk.openRecordFile("TEAMOUTB", &file).message(), "TEAMOUTB IS A LINK: /dev/zero IS OUTSIDE THE FOLDER");

  std::filesystem::remove(folder_ + "/CONTSTLG");
  std::filesystem::create_directory(folder_ + "/logs");
  std::filesystem::create_symlink("logs/CONTSTLG", folder_ + "/CONTSTLG");
  EXPECT_EQ(faultOf([&] { ContestLog(disk, state).open(); }),
            "CONTSTLG IS A LINK: " + folder_ + "/logs/CONTSTLG IS NOT THERE");
  temp_.write("logs/CONTSTLG", "");
  {
    ContestLog log(disk, state);
    log.open();
    log.writeQso(1, {"06/25/26", "1234", "W1AB", "20", "SSB", "599 - ENY"}, {.sheet = 1});
  }
  EXPECT_EQ(temp_.read("logs/CONTSTLG").size(), kQsoRecordSize);
}

// A FIFO or a device in a file's place: refused at once, naming it, never
// waited on; one under a name of our own making is replaced.
TEST_F(RealDiskTest, AFifoInAFilesPlaceIsRefusedWithoutWaiting) {
  RealDisk disk(folder_);
  for (const char* name : {"DUPELOGA", "CONTSTLG", "RIGBANDS.TXT"})
    ASSERT_EQ(::mkfifo((folder_ + "/" + name).c_str(), 0644), 0);
  std::string read;
  EXPECT_EQ(disk.readFile("DUPELOGA", &read).message(), "Path/File access error - DUPELOGA");
  EXPECT_EQ(disk.flushFile("DUPELOGA").message(), "Path/File access error - DUPELOGA");
  EXPECT_EQ(faultOf([&] { ContestLog(disk, state).open(); }), "Path/File access error - CONTSTLG");
  EXPECT_EQ(disk.appendFile("RIGBANDS.TXT", "x").message(), "Path/File access error - RIGBANDS.TXT");

  std::filesystem::remove(folder_ + "/DUPELOGA");
  ASSERT_EQ(::mkfifo((folder_ + "/DUPELOGA.NEW").c_str(), 0644), 0);
  ASSERT_EQ(::mkfifo((folder_ + "/DUPELOGA.OLD").c_str(), 0644), 0);
  saveContest(station, disk);
  saveAfterChange(station, disk);
  EXPECT_EQ(contents("DUPELOGA"), composeStateFile(state));
}

// A file larger than any contest's is refused with its name before a byte
// of it is read (sparse files: no disk space, only their size), and one
// within bounds is read whole.
TEST_F(RealDiskTest, AFileLargerThanAnyContestsIsRefusedUnread) {
  RealDisk disk(folder_);
  for (const char* name : {kLogFileName, kCompanionFileName, kStateFileName, kSlotFileName, kNewSlotFileName,
                           kTeamReceivedFileName, kTeamOutboxFileName, kRadioBandsFileName}) {
    std::uint64_t largest = largestFileSize(name);
    temp_.write(name, "");
    std::filesystem::resize_file(temp_.file(name), largest);
    std::string read;
    EXPECT_TRUE(disk.readFile(name, &read).ok()) << name;
    EXPECT_EQ(read.size(), largest) << name;
    std::filesystem::resize_file(temp_.file(name), largest + 1);
    EXPECT_EQ(disk.readFile(name, &read).message(),
              std::string(name) + " DAMAGED: " + std::to_string(largest + 1) +
                  " BYTES, LARGER THAN ANY CONTEST'S (AT MOST " + std::to_string(largest) + ")");
    std::filesystem::remove(temp_.file(name));
  }
}

// The resume reads the log only as far as the QSOs the save counts: a
// log of 10 GB is refused at once, and records behind the counted ones
// are left unread.
TEST_F(RealDiskTest, TheResumeReadsTheLogOnlyAsFarAsTheSaveCounts) {
  RealDisk disk(folder_);
  temp_.write(kLogFileName, sampleLog());
  saveContest(station, disk);
  StationRig resumed;
  std::filesystem::resize_file(temp_.file(kLogFileName), 10ull << 30);
  EXPECT_EQ(faultOf([&] { resumeContest(resumed.station, disk); }),
            "CONTSTLG DAMAGED: 10737418240 BYTES, LARGER THAN ANY CONTEST'S (AT MOST " +
                std::to_string(largestFileSize(kLogFileName)) + ")");

  std::filesystem::resize_file(temp_.file(kLogFileName), largestFileSize(kLogFileName));
  std::string start;
  ASSERT_TRUE(disk.readStart(kLogFileName, 3 * kQsoRecordSize, &start).ok());
  EXPECT_EQ(start, sampleLog().substr(0, 3 * kQsoRecordSize));
  resumeContest(resumed.station, disk);
  EXPECT_EQ(composeStateFile(resumed.state), composeStateFile(state));
}

}  // namespace
}  // namespace qso

namespace qso {
namespace {

// The log is checked a part at a time: a record of zeros the parts cut in
// two, one at the very end and a log cut short are each found, and the
// records behind the QSOs counted are never looked at.
TEST_F(RealDiskTest, TheLogsCheckFindsMissingRecordsAcrossTheParts) {
  RealDisk disk(folder_);
  const int qsos = 3000;  // more than one part of 64 KiB
  std::string record = formatQsoRecord({"06/25/26", "1201", "W1AB", "20", "SSB", "59 CT"});
  std::string whole;
  for (int n = 0; n < qsos; ++n) whole += record;
  const std::string zeros(kQsoRecordSize, '\0');
  std::string acrossParts = whole, atEnd = whole;
  acrossParts.replace(static_cast<std::size_t>(65536 / kQsoRecordSize) * kQsoRecordSize, kQsoRecordSize, zeros);
  atEnd.replace(static_cast<std::size_t>(qsos - 1) * kQsoRecordSize, kQsoRecordSize, zeros);
  struct Case {
    std::string what, log;
    int qsos;
    std::string fault;
  } cases[] = {
      {"whole", whole, qsos, ""},
      {"zeros behind the QSOs counted", whole + zeros, qsos, ""},
      {"zeros across two parts", acrossParts, qsos, "CONTSTLG DAMAGED: 1 OF THE 3000 QSO RECORDS ARE MISSING"},
      {"zeros at the end", atEnd, qsos, "CONTSTLG DAMAGED: 1 OF THE 3000 QSO RECORDS ARE MISSING"},
      {"cut inside a record", whole.substr(0, whole.size() - 10), qsos,
       "CONTSTLG DAMAGED: 1 OF THE 3000 QSO RECORDS ARE MISSING"},
      {"shorter by a part", whole.substr(0, whole.size() - 65536), qsos,
       "CONTSTLG DAMAGED: 1395 OF THE 3000 QSO RECORDS ARE MISSING"},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(disk.writeFile("CONTSTLG", c.log).ok());
    EXPECT_EQ(checkLogHoldsQsos(disk, c.qsos).message(), c.fault) << c.what;
  }
}

}  // namespace
}  // namespace qso
