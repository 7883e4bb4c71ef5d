#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <algorithm>
#include <cstdio>
#include <limits>
#include <filesystem>

#include "contest/disk.h"
#include "contest/file_names.h"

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

// What a failed open of a file of ours means: a FIFO without a reader
// (ENXIO) is no file to use, as a link is no file of ours to write.
DiskStatus openStatus(int error, const std::string& name) {
  if (error == ENXIO) return {DiskFault::pathAccess, name};
  return statusOfErrno(error, name);
}

// Where the link `path` leads, for its message; its own text when it
// leads nowhere.
std::string linkTarget(const std::string& path) {
  std::error_code error;
  std::filesystem::path target = std::filesystem::read_symlink(path, error);
  std::filesystem::path resolved = std::filesystem::weakly_canonical(
      target.is_absolute() ? target : std::filesystem::path(path).parent_path() / target, error);
  return error || resolved.empty() ? target.string() : resolved.string();
}

// Why the link `path` may not be gone through, or empty when it leads to
// a file there is, inside `folder` or a folder of it.  One that leads
// nowhere is refused too: opening it would make its file wherever it says.
std::string linkRefusal(const std::string& path, const std::string& folder) {
  std::error_code error;
  std::filesystem::path target = std::filesystem::canonical(path, error);
  if (error) return linkTarget(path) + " IS NOT THERE";
  std::filesystem::path home = std::filesystem::canonical(folder, error);
  std::string inside = home.string() + (home.string().back() == '/' ? "" : "/");
  if (!error && target.string().compare(0, inside.size(), inside) == 0) return "";
  return target.string() + " IS OUTSIDE THE FOLDER";
}

// Clears O_NONBLOCK, which was there only so that opening a FIFO could not
// wait, and makes sure the descriptor is a plain file.
DiskStatus settle(int fd, const std::string& name) {
  struct stat info {};
  if (::fstat(fd, &info) != 0) return statusOfErrno(errno, name);
  if (!S_ISREG(info.st_mode)) return {DiskFault::pathAccess, name};
  int flags = ::fcntl(fd, F_GETFL);
  if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) return statusOfErrno(errno, name);
  return {};
}

// Opens a file of the folder that may already be there (a contest file):
// never waits on a FIFO, takes nothing but a plain file, and goes through
// a link only when it leads to a file inside the folder.
DiskStatus openExisting(const std::string& folder, const std::string& path, const std::string& name, int flags,
                        int* fd) {
  *fd = openFd(path, flags | O_NOFOLLOW | O_NONBLOCK);
  if (*fd < 0 && errno == ELOOP) {
    std::string refusal = linkRefusal(path, folder);
    if (!refusal.empty()) return DiskStatus::link(name, refusal);
    *fd = openFd(path, flags | O_NONBLOCK);
  }
  if (*fd < 0) return openStatus(errno, name);
  DiskStatus status = settle(*fd, name);
  if (!status.ok()) {
    ::close(*fd);
    *fd = -1;
  }
  return status;
}

// Makes `path` anew as a file of our own: whatever had the name (a stale
// copy, a link, a FIFO) goes, and the new file is created where the name
// is, never through a link.
DiskStatus createNew(const std::string& path, const std::string& name, int* fd) {
  if (::unlink(path.c_str()) != 0 && errno != ENOENT) return statusOfErrno(errno, name);
  *fd = openFd(path, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW);
  if (*fd < 0) return statusOfErrno(errno, name);
  return {};
}

DiskStatus writeWith(const std::string& folder, const std::string& path, const std::string& name,
                     std::string_view bytes, int flags) {
  int fd = -1;
  DiskStatus opened = openExisting(folder, path, name, O_WRONLY | O_CREAT | flags, &fd);
  if (!opened.ok()) return opened;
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
  int fd = -1;
  DiskStatus status = openExisting(folder_, path(name), name, O_RDWR | O_CREAT, &fd);
  if (!status.ok()) return status;
  *file = std::make_unique<PosixRecordFile>(fd, name);
  return {};
}

DiskStatus RealDisk::exists(const std::string& name) {
  // A link is there even when it leads nowhere.
  struct stat info;
  if (::lstat(path(name).c_str(), &info) != 0) return statusOfErrno(errno, name);
  return {};
}

DiskStatus RealDisk::readFile(const std::string& name, std::string* contents) {
  return readStart(name, std::numeric_limits<std::uint64_t>::max(), contents);
}

DiskStatus RealDisk::openToRead(const std::string& name, int* fd, std::uint64_t* length, std::uint64_t* largest) {
  DiskStatus opened = openExisting(folder_, path(name), name, O_RDONLY, fd);
  if (!opened.ok()) return opened;
  *largest = largestFileSize(name);
  struct stat info {};
  *length = ::fstat(*fd, &info) == 0 && info.st_size > 0 ? static_cast<std::uint64_t>(info.st_size) : 0;
  if (*length > *largest) {
    ::close(*fd);
    return tooLarge(name, *length);
  }
  return {};
}

DiskStatus RealDisk::readStart(const std::string& name, std::uint64_t size, std::string* contents) {
  int fd = -1;
  std::uint64_t length = 0, largest = 0;
  DiskStatus opened = openToRead(name, &fd, &length, &largest);
  if (!opened.ok()) return opened;
  // Read in place, at the size the file has (a resume reads the whole log),
  // and on while it grows, but never past what a contest's file can be.
  std::uint64_t wanted = std::min(size, largest + 1);
  std::size_t room = static_cast<std::size_t>(std::min(length, wanted));
  contents->assign(room + (room < wanted ? 1 : 0), '\0');
  std::size_t done = 0;
  while (done < wanted) {
    if (done == contents->size())
      contents->resize(static_cast<std::size_t>(std::min<std::uint64_t>(done + 65536, wanted)));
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
  if (done > largest) {
    contents->clear();
    return tooLarge(name, done);
  }
  return {};
}

DiskStatus RealDisk::readStartInParts(const std::string& name, std::uint64_t size,
                                      const std::function<void(std::string_view part)>& use) {
  int fd = -1;
  std::uint64_t length = 0, largest = 0;
  DiskStatus opened = openToRead(name, &fd, &length, &largest);
  if (!opened.ok()) return opened;
  // One buffer the size of a few pages, used again for every part.
  std::vector<char> buffer(64 * 1024);
  std::uint64_t done = 0, wanted = std::min(size, largest);
  while (done < wanted) {
    std::size_t room = static_cast<std::size_t>(std::min<std::uint64_t>(buffer.size(), wanted - done));
    ssize_t n = ::read(fd, buffer.data(), room);
    if (n < 0) {
      if (errno == EINTR) continue;
      int error = errno;
      ::close(fd);
      return statusOfErrno(error, name);
    }
    if (n == 0) break;
    done += static_cast<std::uint64_t>(n);
    use(std::string_view(buffer.data(), static_cast<std::size_t>(n)));
  }
  ::close(fd);
  return {};
}

// Written whole under a name of its own, flushed, then renamed into place:
// a fault (a full disk, say) leaves the file as it was, and a link in the
// file's place is replaced, never written through.
DiskStatus RealDisk::writeFile(const std::string& name, std::string_view contents) {
  std::string fresh = path(name) + kNewFileSuffix;
  int fd = -1;
  DiskStatus status = createNew(fresh, name, &fd);
  if (!status.ok()) return status;
  status = writeAll(fd, contents, 0, false, name);
  if (status.ok()) status = syncFd(fd, name, true);
  DiskStatus closed = closeFd(fd, name);
  if (status.ok()) status = closed;
  if (status.ok() && ::rename(fresh.c_str(), path(name).c_str()) != 0) status = moveStatus(errno, name, name);
  if (!status.ok()) ::unlink(fresh.c_str());
  return status;
}

DiskStatus RealDisk::appendFile(const std::string& name, std::string_view bytes) {
  return writeWith(folder_, path(name), name, bytes, O_APPEND);
}

// Written over in place only when it is a plain file of ours with no other
// name (a link made by a save, or planted, would carry the bytes to
// another file); else it is made anew.
DiskStatus RealDisk::overwriteFile(const std::string& name, std::string_view contents) {
  int fd = openFd(path(name), O_WRONLY | O_NOFOLLOW | O_NONBLOCK);
  struct stat info {};
  if (fd >= 0 && (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_nlink != 1)) {
    ::close(fd);
    fd = -1;
  }
  DiskStatus status = fd >= 0 ? settle(fd, name) : createNew(path(name), name, &fd);
  if (!status.ok()) {
    if (fd >= 0) ::close(fd);
    return status;
  }
  status = writeAll(fd, contents, 0, true, name);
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
  int fd = -1;
  DiskStatus opened = openExisting(folder_, path(name), name, O_RDONLY, &fd);
  if (!opened.ok()) return opened;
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

std::size_t RealDisk::longestName() {
  long longest = ::pathconf(folder_.c_str(), _PC_NAME_MAX);
  return longest > 0 ? static_cast<std::size_t>(longest) : 255;
}

}  // namespace qso
