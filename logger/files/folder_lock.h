// One program at a time on the contest of a folder.  qsokeeper holds the
// folder alone for its whole run; qsoexport, which only reads, holds it
// together with other readers, so it never reads a save half replaced.
// Taking the lock never waits: a program that finds it held is refused.
#pragma once

#include <string>

#include "files/file_names.h"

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
};

// An advisory flock on the lock file, held by its open descriptor: it ends
// with the process however the process ends, so a killed program leaves no
// lock behind.
class FlockFolderLock : public FolderLock {
 public:
  explicit FlockFolderLock(std::string folder = ".") : folder_(std::move(folder)) {}
  ~FlockFolderLock() override;
  FlockFolderLock(const FlockFolderLock&) = delete;
  FlockFolderLock& operator=(const FlockFolderLock&) = delete;
  LockResult take(LockKind kind) override;

 private:
  std::string folder_;
  int fd_ = -1;
};

}  // namespace qso
