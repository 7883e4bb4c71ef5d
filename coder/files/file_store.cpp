#include "files/file_store.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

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
      error_ = errno;
    } else {
      buf += put;
      n -= static_cast<size_t>(put);
    }
  }
  return !failed_;
}

bool FdSink::finish() {
  if (owned_ && fd_ >= 0) {
    if (::close(fd_) != 0 && !failed_) {
      failed_ = true;
      error_ = errno;
    }
    fd_ = -1;
  }
  return !failed_;
}

std::string write_failure_reason(int system_error) {
  if (system_error == ENOSPC || system_error == EDQUOT) return "Disk full";
  return system_error ? std::strerror(system_error) : "";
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

namespace {

// The folder part of a path, for a file beside it: "." for a bare name.
std::string folder_of(const std::string& path) {
  size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

// Follows symbolic links from name to what they finally name, which may
// not exist yet.  Gives the error of a loop or a failed look.
int follow_links(std::string& path) {
  for (int hops = 0; hops < 40; ++hops) {
    struct stat st;
    if (::lstat(path.c_str(), &st) != 0) return errno == ENOENT ? 0 : errno;
    if (!S_ISLNK(st.st_mode)) return 0;
    std::string target(static_cast<size_t>(st.st_size > 0 ? st.st_size : 4096) + 1, '\0');
    ssize_t got = ::readlink(path.c_str(), target.data(), target.size());
    if (got < 0) return errno;
    target.resize(static_cast<size_t>(got));
    path = target[0] == '/' || path.find('/') == std::string::npos ? target : folder_of(path) + "/" + target;
  }
  return ELOOP;
}

// An output written under a name of its own in the target's folder, which
// takes the target's name on finish, once every byte is written (and, when
// it replaces a file, on the disk).  Where it can, the new file has no
// name at all until then (O_TMPFILE), so a killed run leaves nothing.
class ReplacingSink : public ByteSink {
 public:
  ReplacingSink(int fd, std::string target, std::string temp, bool replaces)
      : fd_(fd), writer_(fd, false), target_(std::move(target)), temp_(std::move(temp)), replaces_(replaces) {}
  ~ReplacingSink() override {
    if (fd_ >= 0) discard();
  }

  bool write_all(const uint8_t* buf, size_t n) override { return writer_.write_all(buf, n); }
  int error() const override { return error_ ? error_ : writer_.error(); }

  bool finish() override {
    if (writer_.failed()) {
      discard();
      return false;
    }
    // A file that replaces another is on the disk before the other goes, so
    // that a power cut leaves one of them whole.
    if ((replaces_ && ::fdatasync(fd_) != 0) || !give_name()) {
      error_ = errno;
      discard();
      return false;
    }
    int fd = fd_;
    fd_ = -1;
    if (::close(fd) != 0) {
      error_ = errno;
      return false;
    }
    if (replaces_) sync_folder();
    return true;
  }

  void discard() override {
    if (fd_ < 0) return;
    ::close(fd_);
    fd_ = -1;
    if (!temp_.empty()) ::unlink(temp_.c_str());
  }

 private:
  bool give_name() {
    if (temp_.empty()) {
      // Unnamed yet: it gets a name, then that name goes over the target.
      std::string fd_path = "/proc/self/fd/" + std::to_string(fd_);
      if (!replaces_) {
        // A new file never takes the name of one made meanwhile.
        return ::linkat(AT_FDCWD, fd_path.c_str(), AT_FDCWD, target_.c_str(), AT_SYMLINK_FOLLOW) == 0;
      }
      std::string named = temporary_name();
      if (::linkat(AT_FDCWD, fd_path.c_str(), AT_FDCWD, named.c_str(), AT_SYMLINK_FOLLOW) != 0) return false;
      temp_ = named;
    }
    if (!replaces_ && !rename_without_replacing()) return false;
    if (replaces_ && ::rename(temp_.c_str(), target_.c_str()) != 0) return false;
    temp_.clear();
    return true;
  }

  // The temporary name becomes the target's unless that is taken: by the
  // kernel where the file system can, else by a hard link; a file system
  // with neither (FAT) is looked at first, which leaves a moment's race.
  bool rename_without_replacing() {
    if (::renameat2(AT_FDCWD, temp_.c_str(), AT_FDCWD, target_.c_str(), RENAME_NOREPLACE) == 0) {
      temp_.clear();
      return true;
    }
    if (errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP) return false;
    if (::link(temp_.c_str(), target_.c_str()) == 0) {
      ::unlink(temp_.c_str());
      temp_.clear();
      return true;
    }
    if (errno != EPERM && errno != EOPNOTSUPP && errno != ENOSYS) return false;
    struct stat st;
    if (::lstat(target_.c_str(), &st) == 0) {
      errno = EEXIST;
      return false;
    }
    if (::rename(temp_.c_str(), target_.c_str()) != 0) return false;
    temp_.clear();
    return true;
  }

  void sync_folder() {
    int dir = ::open(folder_of(target_).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0) return;
    ::fsync(dir);
    ::close(dir);
  }

 public:
  // A name beside the target that no other run takes.
  std::string temporary_name() const {
    static std::atomic<unsigned> serial{0};
    std::string folder = folder_of(target_);
    std::string base = target_.substr(target_.rfind('/') == std::string::npos ? 0 : target_.rfind('/') + 1);
    if (base.size() > 200) base.resize(200);
    return folder + "/." + base + "." + std::to_string(::getpid()) + "-" + std::to_string(serial++) + ".part";
  }

 private:
  int fd_;
  FdSink writer_;
  std::string target_, temp_;
  bool replaces_;
  int error_ = 0;
};

// A new file for target, in its folder: unnamed where the file system
// allows, else under a temporary name.
Opened<ByteSink> write_beside(const std::string& target, const struct stat* replaced, bool unnamed) {
  auto sink_for = [&](int fd, std::string temp) -> Opened<ByteSink> {
    if (replaced) {
      // As truncating it kept them.
      ::fchmod(fd, replaced->st_mode & 07777);
      if (::fchown(fd, replaced->st_uid, replaced->st_gid) != 0) {
        // Only the owner's own files, or root, can be given away.
      }
    }
    return {std::make_unique<ReplacingSink>(fd, target, std::move(temp), replaced != nullptr), {}};
  };
  std::string folder = folder_of(target);
  if (unnamed && ::access("/proc/self/fd", X_OK) == 0) {
    int fd = ::open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
    if (fd >= 0) return sink_for(fd, "");
    if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) return failed<ByteSink>(errno);
  }
  ReplacingSink namer(-1, target, "", false);
  for (int tries = 0;; ++tries) {
    std::string temp = namer.temporary_name();
    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd >= 0) return sink_for(fd, temp);
    if (errno != EEXIST || tries > 100) return failed<ByteSink>(errno);
  }
}

}  // namespace

Opened<ByteSink> PosixFileStore::create_output(const std::string& name, CreateMode mode) {
  if (name.empty()) return failed<ByteSink>(ENOENT);  // as opening it says, before anything is written
  std::string target = name;
  if (mode == CreateMode::replace_confirmed) {
    if (int error = follow_links(target)) return failed<ByteSink>(error);
  }
  struct stat st;
  bool present = ::lstat(target.c_str(), &st) == 0;
  if (!present && errno != ENOENT) return failed<ByteSink>(errno);
  if (present) {
    if (mode == CreateMode::new_only) return failed<ByteSink>(EEXIST);
    if (S_ISLNK(st.st_mode)) return failed<ByteSink>(ELOOP);  // replace: never through a link
    if (S_ISDIR(st.st_mode)) return failed<ByteSink>(EISDIR);
    if (S_ISREG(st.st_mode)) {
      // A file its owner keeps from being written stays kept, as when it
      // was truncated in place.
      if (::faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0) return failed<ByteSink>(errno);
      return write_beside(target, &st, unnamed_outputs);
    }
  } else {
    return write_beside(target, nullptr, unnamed_outputs);
  }
  // A device or a FIFO is written in place.  Non-blocking, so that a FIFO
  // without a reader fails instead of hanging.
  int fd = ::open(target.c_str(), O_WRONLY | O_CLOEXEC | O_NONBLOCK | O_NOFOLLOW);
  if (fd < 0) return failed<ByteSink>(errno);
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  return {std::make_unique<FdSink>(fd), {}};
}

}  // namespace coder
