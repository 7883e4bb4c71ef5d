#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>

#include "files/disk.h"

namespace qso {

namespace {

DiskStatus writeAll(int fd, std::string_view bytes, std::uint64_t offset, bool positioned, const std::string& name) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = positioned ? ::pwrite(fd, bytes.data() + done, bytes.size() - done, static_cast<off_t>(offset + done))
                           : ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return statusOfErrno(errno, name);
    }
    done += static_cast<std::size_t>(n);
  }
  return {};
}

// A file's contents need only what reads them back (its size, say), not
// its times: fdatasync spares the journal when the size stayed the same.
DiskStatus syncFd(int fd, const std::string& name, bool contentsOnly = false) {
  while ((contentsOnly ? ::fdatasync(fd) : ::fsync(fd)) != 0) {
    if (errno != EINTR) return statusOfErrno(errno, name);
  }
  return {};
}

DiskStatus closeFd(int fd, const std::string& name) {
  // A failed close can be the first report of a failed write.
  if (::close(fd) != 0 && errno != EINTR) return statusOfErrno(errno, name);
  return {};
}

class PosixRecordFile : public RecordFile {
 public:
  PosixRecordFile(int fd, std::string name) : fd_(fd), name_(std::move(name)) {}
  ~PosixRecordFile() override { ::close(fd_); }

  DiskStatus readAt(std::uint64_t offset, std::size_t size, std::string* bytes) override {
    bytes->assign(size, '\0');
    std::size_t done = 0;
    while (done < size) {
      ssize_t n = ::pread(fd_, bytes->data() + done, size - done, static_cast<off_t>(offset + done));
      if (n < 0) {
        if (errno == EINTR) continue;
        return statusOfErrno(errno, name_);
      }
      if (n == 0) break;
      done += static_cast<std::size_t>(n);
    }
    bytes->resize(done);
    return {};
  }
  DiskStatus writeAt(std::uint64_t offset, std::string_view bytes) override {
    return writeAll(fd_, bytes, offset, true, name_);
  }
  DiskStatus flush() override { return syncFd(fd_, name_, true); }

 private:
  int fd_;
  std::string name_;
};

int openFd(const std::string& path, int flags) {
  int fd;
  do {
    fd = ::open(path.c_str(), flags | O_CLOEXEC, 0644);
  } while (fd < 0 && errno == EINTR);
  return fd;
}

DiskStatus writeWith(const std::string& path, const std::string& name, std::string_view bytes, int flags) {
  int fd = openFd(path, O_WRONLY | O_CREAT | flags);
  if (fd < 0) return statusOfErrno(errno, name);
  DiskStatus status = writeAll(fd, bytes, 0, false, name);
  DiskStatus closed = closeFd(fd, name);
  return !status.ok() ? status : closed;
}

// A failed rename or link concerns the file moved, unless the fault lies
// with the name it was to get.
DiskStatus moveStatus(int error, const std::string& from, const std::string& to) {
  bool aboutTarget = error == EEXIST || error == EISDIR || error == ENOTEMPTY;
  return statusOfErrno(error, aboutTarget ? to : from);
}

}  // namespace

RealDisk::RealDisk(std::string folder) : folder_(std::move(folder)) {
  std::error_code error;
  std::filesystem::path full = std::filesystem::absolute(folder_, error).lexically_normal();
  folderName_ = error ? folder_ : full.string();
  if (folderName_.size() > 1 && folderName_.back() == '/') folderName_.pop_back();
}

DiskStatus RealDisk::openRecordFile(const std::string& name, std::unique_ptr<RecordFile>* file) {
  int fd = openFd(path(name), O_RDWR | O_CREAT);
  if (fd < 0) return statusOfErrno(errno, name);
  *file = std::make_unique<PosixRecordFile>(fd, name);
  return {};
}

DiskStatus RealDisk::exists(const std::string& name) {
  struct stat info;
  if (::stat(path(name).c_str(), &info) != 0) return statusOfErrno(errno, name);
  return {};
}

DiskStatus RealDisk::readFile(const std::string& name, std::string* contents) {
  int fd = openFd(path(name), O_RDONLY);
  if (fd < 0) return statusOfErrno(errno, name);
  // Read in place, at the size the file has (a resume reads the whole log),
  // and on while it grows.
  struct stat info {};
  std::size_t room = ::fstat(fd, &info) == 0 && info.st_size > 0 ? static_cast<std::size_t>(info.st_size) : 0;
  contents->assign(room + 1, '\0');
  std::size_t done = 0;
  for (;;) {
    if (done == contents->size()) contents->resize(done + 65536);
    ssize_t n = ::read(fd, contents->data() + done, contents->size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      int error = errno;
      ::close(fd);
      contents->clear();
      return statusOfErrno(error, name);
    }
    if (n == 0) break;
    done += static_cast<std::size_t>(n);
  }
  contents->resize(done);
  ::close(fd);
  return {};
}

DiskStatus RealDisk::writeFile(const std::string& name, std::string_view contents) {
  return writeWith(path(name), name, contents, O_TRUNC);
}

DiskStatus RealDisk::appendFile(const std::string& name, std::string_view bytes) {
  return writeWith(path(name), name, bytes, O_APPEND);
}

DiskStatus RealDisk::overwriteFile(const std::string& name, std::string_view contents) {
  int fd = openFd(path(name), O_WRONLY | O_CREAT);
  if (fd < 0) return statusOfErrno(errno, name);
  DiskStatus status = writeAll(fd, contents, 0, true, name);
  if (status.ok()) {
    while (::ftruncate(fd, static_cast<off_t>(contents.size())) != 0) {
      if (errno != EINTR) {
        status = statusOfErrno(errno, name);
        break;
      }
    }
  }
  DiskStatus closed = closeFd(fd, name);
  return !status.ok() ? status : closed;
}

DiskStatus RealDisk::link(const std::string& from, const std::string& to) {
  if (::link(path(from).c_str(), path(to).c_str()) != 0) return moveStatus(errno, from, to);
  return {};
}

DiskStatus RealDisk::remove(const std::string& name) {
  if (::unlink(path(name).c_str()) != 0) return statusOfErrno(errno, name);
  return {};
}

DiskStatus RealDisk::rename(const std::string& from, const std::string& to) {
  if (std::rename(path(from).c_str(), path(to).c_str()) != 0) return moveStatus(errno, from, to);
  return {};
}

DiskStatus RealDisk::flushFile(const std::string& name) {
  int fd = openFd(path(name), O_RDONLY);
  if (fd < 0) return statusOfErrno(errno, name);
  DiskStatus status = syncFd(fd, name, true);
  ::close(fd);
  return status;
}

DiskStatus RealDisk::flushFolder() {
  int fd = openFd(folder_, O_RDONLY | O_DIRECTORY);
  if (fd < 0) return statusOfErrno(errno, folderName_);
  DiskStatus status = syncFd(fd, folderName_);
  ::close(fd);
  return status;
}

}  // namespace qso
