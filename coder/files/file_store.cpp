#include "files/file_store.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace coder {

FdSource::~FdSource() {
  if (owned_ && fd_ >= 0) ::close(fd_);
}

long FdSource::read_some(uint8_t* buf, size_t cap) {
  for (;;) {
    ssize_t got = ::read(fd_, buf, cap);
    if (got >= 0) return static_cast<long>(got);
    if (errno != EINTR) return -1;
  }
}

std::optional<uint64_t> FdSource::size() const {
  struct stat st;
  if (::fstat(fd_, &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
  // What is left from the current offset: standard input may be a file
  // that an earlier command has read part of.
  off_t at = ::lseek(fd_, 0, SEEK_CUR);
  if (at < 0 || at > st.st_size) return std::nullopt;
  return static_cast<uint64_t>(st.st_size - at);
}

FdSink::~FdSink() {
  if (owned_ && fd_ >= 0) ::close(fd_);
}

bool FdSink::write_all(const uint8_t* buf, size_t n) {
  while (n > 0 && !failed_) {
    ssize_t put = ::write(fd_, buf, n);
    if (put < 0) {
      if (errno == EINTR) continue;
      failed_ = true;
    } else {
      buf += put;
      n -= static_cast<size_t>(put);
    }
  }
  return !failed_;
}

bool FdSink::finish() {
  if (owned_ && fd_ >= 0) {
    if (::close(fd_) != 0) failed_ = true;
    fd_ = -1;
  }
  return !failed_;
}

bool FileError::exists() const { return system_error == EEXIST; }

std::string FileError::reason() const { return system_error ? std::strerror(system_error) : "not a file"; }

namespace {

template <typename File>
Opened<File> failed(int system_error) {
  return {nullptr, FileError{system_error}};
}

}  // namespace

Opened<ByteSource> PosixFileStore::open_input(const std::string& name) {
  // Non-blocking open, so that naming a FIFO cannot hang the program; only
  // regular files are taken, since a device may never end.
  int fd = ::open(name.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return failed<ByteSource>(errno);
  struct stat st;
  bool stated = ::fstat(fd, &st) == 0;
  if (!stated || !S_ISREG(st.st_mode)) {
    int error = stated ? 0 : errno;
    ::close(fd);
    return failed<ByteSource>(error);
  }
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  return {std::make_unique<FdSource>(fd), {}};
}

bool PosixFileStore::exists(const std::string& name) {
  struct stat st;
  return ::lstat(name.c_str(), &st) == 0;
}

Opened<ByteSink> PosixFileStore::create_output(const std::string& name, CreateMode mode) {
  // Non-blocking, so that a FIFO without a reader fails instead of hanging.
  int flags = O_WRONLY | O_CREAT | O_CLOEXEC | O_NONBLOCK;
  switch (mode) {
    case CreateMode::new_only: flags |= O_EXCL; break;
    case CreateMode::replace: flags |= O_TRUNC | O_NOFOLLOW; break;
    case CreateMode::replace_confirmed: flags |= O_TRUNC; break;
  }
  int fd = ::open(name.c_str(), flags, 0666);
  if (fd < 0) return failed<ByteSink>(errno);
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  return {std::make_unique<FdSink>(fd), {}};
}

}  // namespace coder
