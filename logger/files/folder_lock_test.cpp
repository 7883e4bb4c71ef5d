#include "files/folder_lock.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>

#include "testing/memory_folder_lock.h"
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

}  // namespace
}  // namespace qso
