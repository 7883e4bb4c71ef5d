#include "files/folder_lock.h"

#include "files/disk.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>

namespace qso {

namespace {

// The lock file is made where it is missing: missing, it is its folder.
std::string openFault(int error) {
  DiskStatus status = statusOfErrno(error, kLockFileName);
  if (status == DiskFault::notFound) status = DiskStatus(DiskFault::pathNotFound, kLockFileName);
  return status.message();
}

int openLockFile(const std::string& path) {
  int fd;
  do {
    fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  } while (fd < 0 && errno == EINTR);
  if (fd >= 0 || (errno != EACCES && errno != EROFS)) return fd;
  // Another user's lock file, or a folder we may only read: a lock needs
  // no writing.
  int error = errno;
  do {
    fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) errno = error;
  return fd;
}

int lockOnce(int fd, int operation) {
  int result;
  do {
    result = ::flock(fd, operation | LOCK_NB);
  } while (result != 0 && errno == EINTR);
  return result;
}

}  // namespace

FlockFolderLock::~FlockFolderLock() {
  if (fd_ >= 0) ::close(fd_);
}

LockResult FlockFolderLock::take(LockKind kind) {
  if (fd_ < 0) {
    fd_ = openLockFile(folder_ + "/" + kLockFileName);
    if (fd_ < 0) return {LockStatus::fault, openFault(errno)};
  }
  if (lockOnce(fd_, kind == LockKind::alone ? LOCK_EX : LOCK_SH) == 0) return {};
  if (errno != EWOULDBLOCK) return {LockStatus::fault, openFault(errno)};
  if (kind == LockKind::shared) return {LockStatus::heldAlone, ""};
  // Held: by readers only if a reader may still join them.
  if (lockOnce(fd_, LOCK_SH) == 0) {
    ::flock(fd_, LOCK_UN);
    return {LockStatus::heldShared, ""};
  }
  return {LockStatus::heldAlone, ""};
}

}  // namespace qso
