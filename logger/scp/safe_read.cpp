#include "scp/safe_read.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qso::scp {

FileText readFieldFile(const std::string& path, std::size_t limit) {
  FileText result;
  // O_NOFOLLOW: a link is refused, not followed; O_NONBLOCK: a FIFO does
  // not hold the start-up until something writes to it.
  int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    result.error = errno == ELOOP ? "is a link; name the file itself" : std::strerror(errno);
    return result;
  }
  struct stat info {};
  if (::fstat(fd, &info) != 0) {
    result.error = std::strerror(errno);
  } else if (!S_ISREG(info.st_mode)) {
    result.error = "is not a regular file";
  } else if (static_cast<unsigned long long>(info.st_size) > limit) {
    constexpr std::size_t kMiB = 1024 * 1024;
    result.error = "is larger than " +
                   (limit >= kMiB ? std::to_string(limit / kMiB) + " MiB" : std::to_string(limit) + " bytes");
  } else {
    result.text.resize(static_cast<std::size_t>(info.st_size));
    std::size_t got = 0;
    while (got < result.text.size()) {
      ssize_t n = ::read(fd, result.text.data() + got, result.text.size() - got);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) {
        result.error = std::strerror(errno);
        break;
      }
      if (n == 0) break;  // shrank while read: what is there is taken
      got += static_cast<std::size_t>(n);
    }
    result.text.resize(got);
  }
  ::close(fd);
  if (!result.error.empty()) result.text.clear();
  return result;
}

}  // namespace qso::scp
