#include "printer.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <thread>

#include "contest/program_end.h"
#include "contest/system_error.h"

namespace qso {

namespace {

using Clock = std::chrono::steady_clock;

// How often a printer that cannot say when it is ready is asked again.
constexpr std::chrono::milliseconds kRetry{20};

bool isFifo(const std::string& path) {
  struct stat info;
  return ::stat(path.c_str(), &info) == 0 && S_ISFIFO(info.st_mode);
}

// A printer that is not there, or that fails to open, is unavailable.
const char* openFault(int error) {
  SystemError kind = systemErrorOf(error);
  if (kind == SystemError::notFound || kind == SystemError::ioError) return "Device unavailable";
  return plainWords(kind);
}

}  // namespace

FilePrinter::~FilePrinter() {
  if (fd_ >= 0) ::close(fd_);
}

[[noreturn]] void FilePrinter::fail(const char* fault) const { qso::fault(std::string(fault) + " - " + path_); }

void FilePrinter::open(Deadline deadline) {
  // Never blocking: the open of a FIFO without a reader would wait for
  // one, and a write to a busy device for the device.
  for (;;) {
    fd_ = ::open(path_.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NONBLOCK | O_CLOEXEC, 0644);
    if (fd_ >= 0) break;
    int error = errno;
    if (error == EINTR) continue;
    bool notYet = error == EBUSY || (error == ENXIO && isFifo(path_));
    if (!notYet) fail(openFault(error));
    if (Clock::now() >= deadline) fail("Device timeout");
    std::this_thread::sleep_for(std::min<Clock::duration>(kRetry, deadline - Clock::now()));
  }
  struct stat info;
  device_ = ::fstat(fd_, &info) == 0 && S_ISCHR(info.st_mode);
}

bool FilePrinter::waitReady(Deadline deadline) const {
  Clock::duration left = deadline - Clock::now();
  if (left <= Clock::duration::zero()) return false;
  if (device_) {
    // A printer port cannot be polled: it is asked again after a while.
    std::this_thread::sleep_for(std::min<Clock::duration>(kRetry, left));
    return true;
  }
  auto ms = std::chrono::ceil<std::chrono::milliseconds>(left).count();
  pollfd ready{fd_, POLLOUT, 0};
  ::poll(&ready, 1, static_cast<int>(std::min<decltype(ms)>(ms, 1 << 30)));
  return true;
}

void FilePrinter::printLine(std::string_view line) {
  Deadline deadline = Clock::now() + limit_;
  if (fd_ < 0) open(deadline);
  std::string bytes(line);
  bytes += "\r\n";
  std::size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = ::write(fd_, bytes.data() + done, bytes.size() - done);
    if (n > 0) {
      done += static_cast<std::size_t>(n);
      continue;
    }
    int error = n < 0 ? errno : EAGAIN;
    if (error == EINTR) continue;
    if (error == ENOSPC || error == EDQUOT) fail(device_ ? "Out of paper" : "Disk full");
    // Full, busy or off line: the printer may take the line a little later.
    bool notReady = error == EAGAIN || error == EWOULDBLOCK || (device_ && (error == EIO || error == EBUSY));
    if (!notReady) fail("Device fault");
    if (!waitReady(deadline)) fail("Device timeout");
  }
}

}  // namespace qso
