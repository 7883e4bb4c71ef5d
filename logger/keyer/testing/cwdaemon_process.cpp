/*
 * Runs a real cwdaemon as a child process, and the constructor returns only once the daemon has
 * answered a probe. It takes a port, forks through start() and probes until a reply comes, the
 * child ends or the rounds run out. pid_ is positive only while a child is still to be reaped, so
 * kill() may be called again.
 */
#include "keyer/testing/cwdaemon_process.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <stdexcept>
#include <string>
#include <thread>

#include "testsupport/reserved_port.h"

namespace qso::keyer {

namespace {

// Whether a cwdaemon on `port` replies to a tagged space (which keys nothing).
bool replies(int port) {
  int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = htons(static_cast<std::uint16_t>(port));
  // On a connected UDP socket the refusal of a port nobody listens on comes back as an error, so
  // the probe need not wait out its 300 ms.
  bool ok = fd >= 0 && ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
            ::send(fd, "\x1bhready", 7, 0) == 7 && ::send(fd, " ", 1, 0) == 1;
  pollfd wait{fd, POLLIN, 0};
  char answer[64];
  ok = ok && ::poll(&wait, 1, 300) == 1 && ::recv(fd, answer, sizeof answer, 0) >= 6 &&
       std::string(answer, 6) == "hready";
  if (fd >= 0) ::close(fd);
  return ok;
}

}  // namespace

CwdaemonProcess::CwdaemonProcess(int port) : port_(port) {
  for (int attempt = 1;; ++attempt) {
    if (port == 0) port_ = testsupport::reservedPort();
    start();
    for (int i = 0; i < 100; ++i) {
      if (replies(port_)) return;
      // Before it listens the probe is refused at once.
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
      int status = 0;
      if (::waitpid(pid_, &status, WNOHANG) == pid_) {
        pid_ = -1;
        break;  // it ended: the port was taken, say
      }
    }
    // A constructor that throws runs no destructor, so a child that lives but never answered is
    // killed here; after the break pid_ is -1 and nothing is signalled.
    kill();
    if (attempt == 5 || port != 0) throw std::runtime_error("cwdaemon did not start on port " + std::to_string(port_));
  }
}

CwdaemonProcess::~CwdaemonProcess() { kill(); }

void CwdaemonProcess::start() {
  std::string port = std::to_string(port_);
  pid_t parent = ::getpid();
  pid_ = ::fork();
  if (pid_ < 0) throw std::runtime_error("cannot start " CWDAEMON_PATH);
  if (pid_ == 0) {
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    // The death signal covers only a parent that dies after prctl; one gone since the fork shows
    // as a changed parent pid.
    if (::getppid() != parent) ::_exit(127);
    int null = ::open("/dev/null", O_RDWR);
    ::dup2(null, 0);
    ::dup2(null, 1);
    ::dup2(null, 2);
    ::execl(CWDAEMON_PATH, CWDAEMON_PATH, "-n", "-d", "null", "-x", "n", "-p", port.c_str(), "-y", "n",
            static_cast<char*>(nullptr));
    ::_exit(127);
  }
}

void CwdaemonProcess::kill() {
  if (pid_ <= 0) return;
  ::kill(pid_, SIGKILL);
  ::waitpid(pid_, nullptr, 0);
  pid_ = -1;
}

}  // namespace qso::keyer
