#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "files/disk.h"

namespace qso {

namespace {

DiskStatus fromErrno(int error) {
  switch (error) {
    case ENOENT:
      return DiskStatus::notFound;
    case ENOSPC:
    case EDQUOT:
      return DiskStatus::diskFull;
    default:
      return DiskStatus::ioError;
  }
}

DiskStatus writeAll(int fd, std::string_view bytes, std::uint64_t offset, bool positioned) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = positioned ? ::pwrite(fd, bytes.data() + done, bytes.size() - done,
                                      static_cast<off_t>(offset + done))
                           : ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return fromErrno(errno);
    }
    done += static_cast<std::size_t>(n);
  }
  return DiskStatus::ok;
}

// A file's contents need only what reads them back (its size, say), not
// its times: fdatasync spares the journal when the size stayed the same.
DiskStatus syncFd(int fd, bool contentsOnly = false) {
  while ((contentsOnly ? ::fdatasync(fd) : ::fsync(fd)) != 0) {
    if (errno != EINTR) return fromErrno(errno);
  }
  return DiskStatus::ok;
}

DiskStatus closeFd(int fd) {
  // A failed close can be the first report of a failed write.
  if (::close(fd) != 0 && errno != EINTR) return fromErrno(errno);
  return DiskStatus::ok;
}

class PosixRecordFile : public RecordFile {
 public:
  explicit PosixRecordFile(int fd) : fd_(fd) {}
  ~PosixRecordFile() override { ::close(fd_); }

  DiskStatus readAt(std::uint64_t offset, std::size_t size, std::string* bytes) override {
    bytes->assign(size, '\0');
    std::size_t done = 0;
    while (done < size) {
      ssize_t n = ::pread(fd_, bytes->data() + done, size - done, static_cast<off_t>(offset + done));
      if (n < 0) {
        if (errno == EINTR) continue;
        return fromErrno(errno);
      }
      if (n == 0) break;
      done += static_cast<std::size_t>(n);
    }
    bytes->resize(done);
    return DiskStatus::ok;
  }
  DiskStatus writeAt(std::uint64_t offset, std::string_view bytes) override {
    return writeAll(fd_, bytes, offset, true);
  }
  DiskStatus flush() override { return syncFd(fd_, true); }

 private:
  int fd_;
};

int openFd(const std::string& path, int flags) {
  int fd;
  do {
    fd = ::open(path.c_str(), flags | O_CLOEXEC, 0644);
  } while (fd < 0 && errno == EINTR);
  return fd;
}

DiskStatus writeWith(const std::string& path, std::string_view bytes, int flags) {
  int fd = openFd(path, O_WRONLY | O_CREAT | flags);
  if (fd < 0) return fromErrno(errno);
  DiskStatus status = writeAll(fd, bytes, 0, false);
  DiskStatus closed = closeFd(fd);
  return status != DiskStatus::ok ? status : closed;
}

}  // namespace

DiskStatus RealDisk::openRecordFile(const std::string& name, std::unique_ptr<RecordFile>* file) {
  int fd = openFd(path(name), O_RDWR | O_CREAT);
  if (fd < 0) return fromErrno(errno);
  *file = std::make_unique<PosixRecordFile>(fd);
  return DiskStatus::ok;
}

DiskStatus RealDisk::exists(const std::string& name) {
  struct stat info;
  if (::stat(path(name).c_str(), &info) != 0) return fromErrno(errno);
  return DiskStatus::ok;
}

DiskStatus RealDisk::readFile(const std::string& name, std::string* contents) {
  int fd = openFd(path(name), O_RDONLY);
  if (fd < 0) return fromErrno(errno);
  contents->clear();
  char buffer[65536];
  for (;;) {
    ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0) {
      if (errno == EINTR) continue;
      int error = errno;
      ::close(fd);
      return fromErrno(error);
    }
    if (n == 0) break;
    contents->append(buffer, static_cast<std::size_t>(n));
  }
  ::close(fd);
  return DiskStatus::ok;
}

DiskStatus RealDisk::writeFile(const std::string& name, std::string_view contents) {
  return writeWith(path(name), contents, O_TRUNC);
}

DiskStatus RealDisk::appendFile(const std::string& name, std::string_view bytes) {
  return writeWith(path(name), bytes, O_APPEND);
}

DiskStatus RealDisk::overwriteFile(const std::string& name, std::string_view contents) {
  int fd = openFd(path(name), O_WRONLY | O_CREAT);
  if (fd < 0) return fromErrno(errno);
  DiskStatus status = writeAll(fd, contents, 0, true);
  if (status == DiskStatus::ok) {
    while (::ftruncate(fd, static_cast<off_t>(contents.size())) != 0) {
      if (errno != EINTR) {
        status = fromErrno(errno);
        break;
      }
    }
  }
  DiskStatus closed = closeFd(fd);
  return status != DiskStatus::ok ? status : closed;
}

DiskStatus RealDisk::link(const std::string& from, const std::string& to) {
  if (::link(path(from).c_str(), path(to).c_str()) != 0) return fromErrno(errno);
  return DiskStatus::ok;
}

DiskStatus RealDisk::remove(const std::string& name) {
  if (::unlink(path(name).c_str()) != 0) return fromErrno(errno);
  return DiskStatus::ok;
}

DiskStatus RealDisk::rename(const std::string& from, const std::string& to) {
  if (std::rename(path(from).c_str(), path(to).c_str()) != 0) return fromErrno(errno);
  return DiskStatus::ok;
}

DiskStatus RealDisk::flushFile(const std::string& name) {
  int fd = openFd(path(name), O_RDONLY);
  if (fd < 0) return fromErrno(errno);
  DiskStatus status = syncFd(fd, true);
  ::close(fd);
  return status;
}

DiskStatus RealDisk::flushFolder() {
  int fd = openFd(folder_, O_RDONLY | O_DIRECTORY);
  if (fd < 0) return fromErrno(errno);
  DiskStatus status = syncFd(fd);
  ::close(fd);
  return status;
}

}  // namespace qso
