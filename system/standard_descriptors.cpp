#include "system/standard_descriptors.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace sys {

bool openStandardDescriptors(ClosedStream closed) {
  for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) {
    if (fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
    bool input = fd == STDIN_FILENO;
    bool readable = closed == ClosedStream::asEmpty ? input : !input;
    // The lowest free descriptor is this one: the ones below are open.
    int opened = open("/dev/null", readable ? O_RDONLY : O_WRONLY);
    if (opened != fd) {
      if (opened >= 0) close(opened);
      return false;
    }
  }
  return true;
}

}  // namespace sys
