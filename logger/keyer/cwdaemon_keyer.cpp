#include "keyer/cwdaemon_keyer.h"

#include <fcntl.h>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace qso::keyer {

namespace {

using Clock = std::chrono::steady_clock;

constexpr char kEscape = '\x1b';

bool wholePort(const std::string& text, int* port) {
  if (text.empty() || text.size() > 5) return false;
  for (char c : text)
    if (c < '0' || c > '9') return false;
  *port = std::stoi(text);
  return *port >= 1 && *port <= 65535;
}

}  // namespace

bool parseCwdaemonAddress(const std::string& text, CwdaemonAddress* address, std::string* error) {
  *address = CwdaemonAddress{};
  if (text == "cwdaemon") return true;
  if (text.rfind("cwdaemon:", 0) != 0) {
    *error = "a keyer is cwdaemon[:HOST[:PORT]] or rig, not " + text;
    return false;
  }
  std::string rest = text.substr(9);
  std::size_t colon = rest.rfind(':');
  // An IPv6 host is written in brackets, so that its own colons are not the port's.
  if (colon != std::string::npos && (rest.front() != '[' || rest.find(']') < colon)) {
    if (!wholePort(rest.substr(colon + 1), &address->port)) {
      *error = "the cwdaemon port must be a number from 1 to 65535, not " + rest.substr(colon + 1);
      return false;
    }
    rest.resize(colon);
  }
  if (rest.size() > 1 && rest.front() == '[' && rest.back() == ']') rest = rest.substr(1, rest.size() - 2);
  if (rest.empty()) {
    *error = "cwdaemon: needs a host";
    return false;
  }
  address->host = rest;
  return true;
}

std::chrono::milliseconds CwdaemonKeyer::longestKeying(const std::string& text, int wpm) {
  // A dot is 1200/wpm ms; "0" (five dashes and their gaps, 19 dots) and
  // the gap after it (3) is the longest character.
  if (wpm < 1) wpm = 1;
  return std::chrono::milliseconds(static_cast<long long>(text.size()) * 22 * 1200 / wpm);
}

std::unique_ptr<CwdaemonKeyer> CwdaemonKeyer::create(const CwdaemonAddress& address, std::string* error,
                                                     CwdaemonTiming timing) {
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_DGRAM;
  addrinfo* found = nullptr;
  std::string port = std::to_string(address.port);
  if (int failed = getaddrinfo(address.host.c_str(), port.c_str(), &hints, &found); failed != 0) {
    *error = "cwdaemon at " + address.host + ": " + gai_strerror(failed);
    return nullptr;
  }
  int fd = -1;
  for (addrinfo* a = found; a && fd < 0; a = a->ai_next) {
    fd = ::socket(a->ai_family, a->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, a->ai_protocol);
    // Connected, so that only the daemon's replies are read, and a daemon
    // that is not there is told by the refusal of the next datagram.
    if (fd >= 0 && ::connect(fd, a->ai_addr, a->ai_addrlen) != 0) {
      ::close(fd);
      fd = -1;
    }
  }
  freeaddrinfo(found);
  int wake[2];
  if (fd < 0 || ::pipe2(wake, O_NONBLOCK | O_CLOEXEC) != 0) {
    *error = "cwdaemon at " + address.host + ": " + std::strerror(errno);
    if (fd >= 0) ::close(fd);
    return nullptr;
  }
  std::string name = "CWDAEMON " + address.host + ":" + port;
  return std::unique_ptr<CwdaemonKeyer>(new CwdaemonKeyer(fd, wake[0], wake[1], name, timing));
}

CwdaemonKeyer::CwdaemonKeyer(int socket, int wakeRead, int wakeWrite, std::string name, CwdaemonTiming timing)
    : socket_(socket), wakeRead_(wakeRead), wakeWrite_(wakeWrite), name_(std::move(name)), timing_(timing) {
  nextProbe_ = Clock::now();  // a probe at once: KEYER knows early how the keyer stands
  thread_ = std::thread([this] { run(); });
}

CwdaemonKeyer::~CwdaemonKeyer() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    ending_ = true;
  }
  char byte = 0;
  (void)!::write(wakeWrite_, &byte, 1);
  thread_.join();
  ::close(socket_);
  ::close(wakeRead_);
  ::close(wakeWrite_);
}

void CwdaemonKeyer::send(const std::string& text, int wpm) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    orders_.push_back({false, false, text, wpm});
  }
  char byte = 0;
  (void)!::write(wakeWrite_, &byte, 1);
}

void CwdaemonKeyer::setSpeed(int wpm) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    orders_.push_back({false, true, "", wpm});
  }
  char byte = 0;
  (void)!::write(wakeWrite_, &byte, 1);
}

void CwdaemonKeyer::stop() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // In order: the daemon's abort also drops what it holds of earlier messages.
    orders_.push_back({true, false, "", 0});
  }
  char byte = 0;
  (void)!::write(wakeWrite_, &byte, 1);
}

KeyerHealth CwdaemonKeyer::health() {
  std::lock_guard<std::mutex> lock(mutex_);
  return health_;
}

void CwdaemonKeyer::setHealth(KeyerHealth health) {
  std::lock_guard<std::mutex> lock(mutex_);
  health_ = health;
}

void CwdaemonKeyer::datagram(const std::string& bytes) {
  if (::send(socket_, bytes.data(), bytes.size(), 0) < 0 && errno == ECONNREFUSED) {
    setHealth(KeyerHealth::notAnswering);
  }
}

void CwdaemonKeyer::carryOut(const Order& order) {
  if (order.stop) {
    datagram(std::string{kEscape, '4'});
    awaited_ = 0;  // an aborted message is not replied to (cwdaemon says "break")
    return;
  }
  if (order.speedOnly) {
    datagram(std::string{kEscape, '2'} + std::to_string(order.wpm));
    return;
  }
  // The speed with every message: a daemon started again since the last
  // one keys at its own.
  datagram(std::string{kEscape, '2'} + std::to_string(order.wpm));
  unsigned id = nextId_++;
  datagram(std::string{kEscape, 'h'} + std::to_string(id));
  datagram(order.text);
  Clock::time_point from = awaited_ ? awaitedBy_ - timing_.margin : Clock::now();
  awaitedBy_ = std::max(from, Clock::now()) + longestKeying(order.text, order.wpm) + timing_.margin;
  awaited_ = id;
}

void CwdaemonKeyer::probe() {
  unsigned id = nextId_++;
  datagram(std::string{kEscape, 'h'} + std::to_string(id));
  datagram(" ");
  awaited_ = id;
  awaitedBy_ = Clock::now() + timing_.margin;
  nextProbe_ = Clock::now() + timing_.probeEvery;
}

void CwdaemonKeyer::readReplies() {
  char reply[512];
  for (;;) {
    ssize_t got = ::recv(socket_, reply, sizeof reply, 0);
    if (got < 0) {
      if (errno == ECONNREFUSED) setHealth(KeyerHealth::notAnswering);
      return;
    }
    std::string text(reply, static_cast<std::size_t>(got));
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
    if (text.size() > 1 && text[0] == 'h') {
      unsigned id = static_cast<unsigned>(std::strtoul(text.c_str() + 1, nullptr, 10));
      if (id == awaited_) awaited_ = 0;
      setHealth(KeyerHealth::answering);
    } else if (text == "break") {
      setHealth(KeyerHealth::answering);
    }
  }
}

void CwdaemonKeyer::run() {
  for (;;) {
    std::deque<Order> orders;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      if (ending_) return;
      orders.swap(orders_);
    }
    for (const Order& order : orders) carryOut(order);

    Clock::time_point now = Clock::now();
    if (awaited_ && now >= awaitedBy_) {
      awaited_ = 0;
      setHealth(KeyerHealth::notAnswering);
      nextProbe_ = now + timing_.probeEvery;
    }
    bool answering = health() == KeyerHealth::answering;
    if (!awaited_ && !answering && now >= nextProbe_) probe();

    Clock::time_point until = now + std::chrono::seconds(60);
    if (awaited_) until = std::min(until, awaitedBy_);
    if (!answering && !awaited_) until = std::min(until, nextProbe_);
    auto wait = std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now()).count() + 1;
    pollfd fds[2] = {{socket_, POLLIN, 0}, {wakeRead_, POLLIN, 0}};
    ::poll(fds, 2, static_cast<int>(std::max<long long>(wait, 0)));
    if (fds[0].revents) readReplies();
    if (fds[1].revents) {
      char bytes[64];
      while (::read(wakeRead_, bytes, sizeof bytes) > 0) {
      }
    }
  }
}

}  // namespace qso::keyer
