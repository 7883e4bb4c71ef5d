// One program at a time on the contest of a folder.  qsokeeper holds the
// folder alone for its whole run; qsoexport, which only reads, holds it
// together with other readers, so it never reads a save half replaced.
// Taking the lock never waits: a program that finds it held is refused.
#pragma once

#include <string>

#include "contest/file_names.h"

namespace qso {

enum class LockKind { alone, shared };
enum class LockStatus {
  taken,
  heldAlone,   // a program holds it alone (qsokeeper)
  heldShared,  // readers hold it together (qsoexport)
  fault,       // the lock file cannot be opened
};

struct LockResult {
  LockStatus status = LockStatus::taken;
  std::string fault;  // with LockStatus::fault: "Permission denied - QSOKEEPER.LOCK"
};

class FolderLock {
 public:
  virtual ~FolderLock() = default;
  // Held from here to the end of the object (or of the process).
  virtual LockResult take(LockKind kind) = 0;
  // Whether the lock taken is still the folder's: a lock file removed or
  // replaced under the holder lets another program take a new one.  A lock
  // file that is gone is made anew and taken again; one replaced by
  // another file (which another program may have held and left) means the
  // folder is lost: false, as when it cannot be told.  True before
  // anything was taken.
  virtual bool stillHeld() = 0;
};

// An advisory flock on the lock file, held by its open descriptor: it ends
// with the process however the process ends, so a killed program leaves no
// lock behind.  The lock file is opened without following a link or
// waiting on a FIFO; anything but a plain file under its name is replaced.
class FlockFolderLock : public FolderLock {
 public:
  explicit FlockFolderLock(std::string folder = ".") : folder_(std::move(folder)) {}
  ~FlockFolderLock() override;
  FlockFolderLock(const FlockFolderLock&) = delete;
  FlockFolderLock& operator=(const FlockFolderLock&) = delete;
  LockResult take(LockKind kind) override;
  // Compares the held descriptor's file with the one under the lock's name.
  bool stillHeld() override;

 private:
  std::string folder_;
  int fd_ = -1;
  LockKind kind_ = LockKind::alone;
  bool taken_ = false;
};

}  // namespace qso
