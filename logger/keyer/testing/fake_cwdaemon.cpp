/*
 * Listens on a loopback UDP socket from its own thread, records each datagram with its arrival
 * time and, if asked to, answers tags. The constructor binds before the thread starts; the test
 * reads copies through datagrams() and arrivals(). mutex_ guards both lists and ending_, while fd_
 * stays unchanged as long as the thread runs.
 */
#include "keyer/testing/fake_cwdaemon.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <stdexcept>

#include "testsupport/reserved_port.h"

namespace qso::keyer {

FakeCwdaemon::FakeCwdaemon(bool replies) : replies_(replies) {
  for (int attempt = 0; attempt < 5 && fd_ < 0; ++attempt) {
    port_ = testsupport::reservedPort();
    fd_ = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<std::uint16_t>(port_));
    if (::bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
      ::close(fd_);
      fd_ = -1;
    }
  }
  if (fd_ < 0) throw std::runtime_error("fake cwdaemon: no port to listen on");
  thread_ = std::thread([this] { run(); });
}

FakeCwdaemon::~FakeCwdaemon() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    ending_ = true;
  }
  // run() looks at ending_ at least every 20 ms or so, its poll limit; the socket is closed only
  // after the join, as run() may still be using it.
  thread_.join();
  ::close(fd_);
}

void FakeCwdaemon::run() {
  std::string replyTag;
  bool tagged = false;
  for (;;) {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      if (ending_) return;
    }
    pollfd fd{fd_, POLLIN, 0};
    if (::poll(&fd, 1, 20) <= 0) continue;
    char bytes[2048];
    sockaddr_storage from{};
    socklen_t fromSize = sizeof from;
    ssize_t got = ::recvfrom(fd_, bytes, sizeof bytes, 0, reinterpret_cast<sockaddr*>(&from), &fromSize);
    if (got < 0) continue;
    std::string datagram(bytes, static_cast<std::size_t>(got));
    {
      std::lock_guard<std::mutex> lock(mutex_);
      // Both lists grow under one lock, so the same index means the same datagram.
      datagrams_.push_back(datagram);
      arrivals_.push_back(std::chrono::steady_clock::now());
    }
    // ESC "hready" is kept as "hready" plus CR LF and sent after the next text not beginning with
    // ESC; other ESC commands and empty datagrams leave it waiting, and a second tag replaces it.
    if (datagram.size() >= 2 && datagram[0] == '\x1b' && datagram[1] == 'h') {
      replyTag = "h" + datagram.substr(2) + "\r\n";
      tagged = true;
    } else if (!datagram.empty() && datagram[0] != '\x1b' && tagged) {
      if (replies_) ::sendto(fd_, replyTag.data(), replyTag.size(), 0, reinterpret_cast<sockaddr*>(&from), fromSize);
      tagged = false;
    }
  }
}

std::vector<std::string> FakeCwdaemon::datagrams() {
  std::lock_guard<std::mutex> lock(mutex_);
  return datagrams_;
}

std::vector<std::chrono::steady_clock::time_point> FakeCwdaemon::arrivals() {
  std::lock_guard<std::mutex> lock(mutex_);
  return arrivals_;
}

bool FakeCwdaemon::waitFor(std::size_t count, std::chrono::milliseconds limit) {
  auto until = std::chrono::steady_clock::now() + limit;
  while (std::chrono::steady_clock::now() < until) {
    if (datagrams().size() >= count) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  // One more look, for a datagram that came during the last sleep.
  return datagrams().size() >= count;
}

}  // namespace qso::keyer
