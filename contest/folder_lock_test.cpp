#include "contest/folder_lock.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "contest/testing/memory_folder_lock.h"
#include "testsupport/temp_folder.h"

namespace qso {
namespace {

// The real lock and the one the in-process tests use answer alike.
void checkHolders(const std::function<std::unique_ptr<FolderLock>()>& newLock, const char* which) {
  struct Case {
    LockKind first, second;
    LockStatus answer;
  } cases[] = {
      {LockKind::alone, LockKind::alone, LockStatus::heldAlone},
      {LockKind::alone, LockKind::shared, LockStatus::heldAlone},
      {LockKind::shared, LockKind::alone, LockStatus::heldShared},
      {LockKind::shared, LockKind::shared, LockStatus::taken},
  };
  for (const Case& c : cases) {
    std::unique_ptr<FolderLock> holder = newLock();
    ASSERT_EQ(holder->take(c.first).status, LockStatus::taken) << which;
    std::unique_ptr<FolderLock> second = newLock();
    EXPECT_EQ(second->take(c.second).status, c.answer)
        << which << " " << static_cast<int>(c.first) << static_cast<int>(c.second);
    second.reset();
    // Gone with its holder: the folder is free for a program alone.
    holder.reset();
    EXPECT_EQ(newLock()->take(LockKind::alone).status, LockStatus::taken) << which;
  }
}

TEST(FolderLock, OneProgramAloneOrReadersTogetherUntilTheHolderIsGone) {
  testsupport::TempFolder folder("folder-lock");
  checkHolders([&] { return std::make_unique<FlockFolderLock>(folder.path()); }, "flock");
  EXPECT_TRUE(std::filesystem::exists(folder.path() + "/" + kLockFileName));
  EXPECT_EQ(std::filesystem::file_size(folder.path() + "/" + kLockFileName), 0u);

  MemoryLockFolder memory;
  checkHolders([&] { return std::make_unique<MemoryFolderLock>(memory); }, "memory");
}

TEST(FolderLock, ALockFileThatCannotBeOpenedIsAFaultNamingIt) {
  testsupport::TempFolder folder("folder-lock");
  FlockFolderLock missing(folder.path() + "/gone");
  EXPECT_EQ(missing.take(LockKind::alone).fault, std::string("Path not found - ") + kLockFileName);

  std::filesystem::create_directory(folder.path() + "/" + kLockFileName);
  FlockFolderLock directory(folder.path());
  LockResult result = directory.take(LockKind::shared);
  EXPECT_EQ(result.status, LockStatus::fault);
  EXPECT_EQ(result.fault, std::string("Path/File access error - ") + kLockFileName);
}

// A lock file removed or replaced under its holder would let a second
// program in on a new file: one that is gone is made and taken again; one
// that another made stands for another program, held or come and gone.
TEST(FolderLock, ALockFileRemovedIsTakenAgainAndOneReplacedLosesTheFolder) {
  testsupport::TempFolder folder("folder-lock");
  testsupport::TempFolder elsewhere("folder-lock-elsewhere");
  std::string lockFile = folder.file(kLockFileName);
  {
    FlockFolderLock holder(folder.path());
    EXPECT_TRUE(holder.stillHeld());  // nothing taken yet
    ASSERT_EQ(holder.take(LockKind::alone).status, LockStatus::taken);
    EXPECT_TRUE(holder.stillHeld());

    std::filesystem::remove(lockFile);
    EXPECT_TRUE(holder.stillHeld());
    EXPECT_TRUE(holder.stillHeld());
    EXPECT_EQ(FlockFolderLock(folder.path()).take(LockKind::alone).status, LockStatus::heldAlone);
  }

  const std::function<void()> replacements[] = {
      [&] { ASSERT_EQ(FlockFolderLock(folder.path()).take(LockKind::alone).status, LockStatus::taken); },  // and left
      [&] { std::filesystem::create_symlink(elsewhere.file("TARGET"), lockFile); },
  };
  for (const auto& replace : replacements) {
    FlockFolderLock first(folder.path());
    ASSERT_EQ(first.take(LockKind::alone).status, LockStatus::taken);
    std::filesystem::remove(lockFile);
    replace();
    EXPECT_FALSE(first.stillHeld());
    std::filesystem::remove(lockFile);
  }
}

// A link or a FIFO planted as the lock file is replaced, never opened.
TEST(FolderLock, ALinkOrAFifoInTheLockFilesPlaceIsReplaced) {
  testsupport::TempFolder folder("folder-lock");
  testsupport::TempFolder elsewhere("folder-lock-elsewhere");
  elsewhere.write("TARGET", "kept");
  std::string lockFile = folder.file(kLockFileName);
  std::filesystem::create_symlink(elsewhere.file("TARGET"), lockFile);
  {
    FlockFolderLock lock(folder.path());
    EXPECT_EQ(lock.take(LockKind::alone).status, LockStatus::taken);
    EXPECT_TRUE(std::filesystem::is_regular_file(std::filesystem::symlink_status(lockFile)));
    int target = ::open(elsewhere.file("TARGET").c_str(), O_RDONLY);
    EXPECT_EQ(::flock(target, LOCK_EX | LOCK_NB), 0);  // the lock is not on it
    ::close(target);
  }
  EXPECT_EQ(elsewhere.read("TARGET"), "kept");
  std::filesystem::remove(lockFile);
  ASSERT_EQ(::mkfifo(lockFile.c_str(), 0644), 0);
  FlockFolderLock lock(folder.path());
  EXPECT_EQ(lock.take(LockKind::shared).status, LockStatus::taken);
  EXPECT_TRUE(std::filesystem::is_regular_file(std::filesystem::symlink_status(lockFile)));
}

}  // namespace
}  // namespace qso
