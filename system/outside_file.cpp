#include "system/outside_file.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace sys {
namespace {

OutsideFile failed(OutsideFault fault, int error = 0) { return {{}, fault, error}; }

}  // namespace

OutsideFile readOutsideFile(const std::string& path, std::size_t limit, bool followLinks) {
  // O_NONBLOCK: a FIFO put where the file should be cannot hold us before
  // fstat says what it is.
  int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | (followLinks ? 0 : O_NOFOLLOW));
  if (fd < 0) {
    if (errno == ELOOP && !followLinks) return failed(OutsideFault::link);
    if (errno == ENOENT) return failed(OutsideFault::missing);
    return failed(OutsideFault::unreadable, errno);
  }
  struct stat info {};
  OutsideFile file;
  if (::fstat(fd, &info) != 0) {
    file = failed(OutsideFault::unreadable, errno);
  } else if (!S_ISREG(info.st_mode)) {
    file = failed(OutsideFault::notRegular);
  } else if (static_cast<unsigned long long>(info.st_size) > limit) {
    file = failed(OutsideFault::tooLarge);
  } else {
    // A file that grows past the limit while it is read is refused too.
    char buffer[65536];
    while (true) {
      ssize_t got = ::read(fd, buffer, sizeof buffer);
      if (got < 0 && errno == EINTR) continue;
      if (got < 0) {
        file = failed(OutsideFault::unreadable, errno);
        break;
      }
      if (got == 0) break;
      file.text.append(buffer, static_cast<std::size_t>(got));
      if (file.text.size() > limit) {
        file = failed(OutsideFault::tooLarge);
        break;
      }
    }
  }
  ::close(fd);
  return file;
}

}  // namespace sys
