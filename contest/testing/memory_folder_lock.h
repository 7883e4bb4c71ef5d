// Folder locks for tests: the holders of one folder, in memory.
#pragma once

#include "contest/folder_lock.h"

namespace qso {

struct MemoryLockFolder {
  int alone = 0;
  int shared = 0;
  // The lock file was replaced and another program holds the new one.
  bool takenOver = false;
};

// One program's lock on a MemoryLockFolder.
class MemoryFolderLock : public FolderLock {
 public:
  explicit MemoryFolderLock(MemoryLockFolder& folder) : folder_(folder) {}
  ~MemoryFolderLock() override;
  MemoryFolderLock(const MemoryFolderLock&) = delete;
  MemoryFolderLock& operator=(const MemoryFolderLock&) = delete;
  LockResult take(LockKind kind) override;
  bool stillHeld() override { return !held_ || !folder_.takenOver; }

 private:
  MemoryLockFolder& folder_;
  bool held_ = false;
  LockKind kind_ = LockKind::alone;
};

}  // namespace qso
