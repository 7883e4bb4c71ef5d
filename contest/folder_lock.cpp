#include "contest/folder_lock.h"

#include "contest/disk.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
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

int openOnce(const std::string& path, int flags) {
  int fd;
  do {
    fd = ::open(path.c_str(), flags | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0644);
  } while (fd < 0 && errno == EINTR);
  return fd;
}

bool plainFile(int fd) {
  struct stat info {};
  return ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
}

// The lock file, never through a link or a FIFO planted under its name:
// such a thing is removed and a lock file of our own made in its place.
int openLockFile(const std::string& path) {
  int fd = openOnce(path, O_RDWR | O_CREAT);
  if (fd >= 0 && !plainFile(fd)) {
    ::close(fd);
    fd = -1;
    errno = ELOOP;
  }
  if (fd < 0 && (errno == ELOOP || errno == ENXIO)) {
    if (::unlink(path.c_str()) != 0 && errno != ENOENT) return -1;
    fd = openOnce(path, O_RDWR | O_CREAT | O_EXCL);
    // Another program made it first: its own, a plain file.
    if (fd < 0 && errno == EEXIST) fd = openOnce(path, O_RDWR);
    if (fd >= 0 && !plainFile(fd)) {
      ::close(fd);
      fd = -1;
      errno = EISDIR;
    }
    return fd;
  }
  if (fd >= 0 || (errno != EACCES && errno != EROFS)) return fd;
  // Another user's lock file, or a folder we may only read: a lock needs
  // no writing.
  int error = errno;
  fd = openOnce(path, O_RDONLY);
  if (fd >= 0 && !plainFile(fd)) {
    ::close(fd);
    fd = -1;
  }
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
  if (lockOnce(fd_, kind == LockKind::alone ? LOCK_EX : LOCK_SH) == 0) {
    kind_ = kind;
    taken_ = true;
    return {};
  }
  if (errno != EWOULDBLOCK) return {LockStatus::fault, openFault(errno)};
  if (kind == LockKind::shared) return {LockStatus::heldAlone, ""};
  // Held: by readers only if a reader may still join them.
  if (lockOnce(fd_, LOCK_SH) == 0) {
    ::flock(fd_, LOCK_UN);
    return {LockStatus::heldShared, ""};
  }
  return {LockStatus::heldAlone, ""};
}

// Only a lock file that is gone is made and taken again: one that is there
// but another may have been another program's, which may have come and
// gone with QSOs of its own that this run would write over.
bool FlockFolderLock::stillHeld() {
  if (!taken_) return true;
  std::string path = folder_ + "/" + kLockFileName;
  struct stat held {}, named {};
  if (::fstat(fd_, &held) != 0) return false;
  if (::lstat(path.c_str(), &named) == 0) return held.st_dev == named.st_dev && held.st_ino == named.st_ino;
  if (errno != ENOENT) return false;
  int fd;
  do {
    fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return false;
  if (lockOnce(fd, kind_ == LockKind::alone ? LOCK_EX : LOCK_SH) != 0) {
    ::close(fd);
    return false;
  }
  ::close(fd_);
  fd_ = fd;
  return true;
}

}  // namespace qso
