#include "standard_descriptors.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

namespace coder {

void ensure_standard_descriptors() {
  for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) {
    if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
    // The lowest free descriptor is the one just found closed.
    if (::open("/dev/null", fd == STDIN_FILENO ? O_WRONLY : O_RDONLY) != fd) {
      static const char text[] = "textcoder: cannot open /dev/null for a closed standard stream\n";
      ssize_t ignored = ::write(STDERR_FILENO, text, sizeof text - 1);  // lost if standard error is the closed one
      (void)ignored;
      std::_Exit(1);
    }
  }
}

}  // namespace coder
