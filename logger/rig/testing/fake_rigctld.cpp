#include "logger/rig/testing/fake_rigctld.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <stdexcept>

namespace qso {
namespace {

// What rigctld -m 1 says of the dummy radio when hamlib opens it.
const char* const kDumpState =
    "1\n1\n0\n"
    "150000.000000 1500000000.000000 0x1ff -1 -1 0x77e00007 0xf\n0 0 0 0 0 0 0\n"
    "150000.000000 1500000000.000000 0x1ff 5000 100000 0x77e00007 0xf\n0 0 0 0 0 0 0\n"
    "0x1ff 1\n0x1ff 0\n0 0\n"
    "0xc 2400\n0xc 1800\n0xc 3000\n0xc 0\n0x2 500\n0x2 2400\n0x2 50\n0x2 0\n"
    "0x10 300\n0x10 2400\n0x10 50\n0x10 0\n0x1 8000\n0x1 2400\n0x1 10000\n"
    "0x20 15000\n0x20 8000\n0x40 230000\n0 0\n"
    "9990\n9990\n10000\n0\n10 \n10 20 30 \n"
    "0xffffffffffffffff\n0xffffffffffffffff\n0xfffffffff7ffffff\n0xffffff7083ffffff\n"
    "0xffffffffffffffff\n0xffffffffffffffbf\n"
    "vfo_ops=0x7ffffff\nptt_type=0x0\ntargetable_vfo=0x10c3\nhas_set_vfo=1\nhas_get_vfo=1\n"
    "has_set_freq=1\nhas_get_freq=1\nhas_set_conf=1\nhas_get_conf=1\nhas_power2mW=1\nhas_mW2power=1\n"
    "timeout=0\nrig_model=1\ndone\n";

bool sendAll(int fd, const std::string& text) {
  std::size_t done = 0;
  while (done < text.size()) {
    ssize_t n = ::send(fd, text.data() + done, text.size() - done, MSG_NOSIGNAL);
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

}  // namespace

FakeRigctld::FakeRigctld() {
  listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t size = sizeof address;
  if (listener_ < 0 || ::bind(listener_, reinterpret_cast<sockaddr*>(&address), size) != 0 ||
      ::listen(listener_, 4) != 0 || ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &size) != 0 ||
      ::pipe2(wake_, O_CLOEXEC) != 0)
    throw std::runtime_error("fake rigctld: no loopback port");
  port_ = ntohs(address.sin_port);
  thread_ = std::thread([this] { serve(); });
}

FakeRigctld::~FakeRigctld() {
  [[maybe_unused]] ssize_t woken = ::write(wake_[1], "x", 1);
  thread_.join();
  for (int fd : {listener_, wake_[0], wake_[1]}) ::close(fd);
}

void FakeRigctld::answerReads(Reads reads, std::chrono::milliseconds delay) {
  std::lock_guard<std::mutex> lock(mutex_);
  scripted_ = false;
  reads_ = reads;
  delay_ = delay;
}

void FakeRigctld::setNonsense(std::vector<std::string> answers) {
  std::lock_guard<std::mutex> lock(mutex_);
  nonsense_ = std::move(answers);
  nonsenseAt_ = 0;
}

void FakeRigctld::answerEveryCommandWith(std::vector<std::string> answers) {
  std::lock_guard<std::mutex> lock(mutex_);
  scripted_ = true;
  script_ = std::move(answers);
  scriptAt_ = 0;
}

void FakeRigctld::serve() {
  for (;;) {
    pollfd ready[2] = {{listener_, POLLIN, 0}, {wake_[0], POLLIN, 0}};
    if (::poll(ready, 2, -1) < 0) continue;
    if (ready[1].revents) return;
    int client = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
    if (client < 0) continue;
    if (resets_ > 0) {
      --resets_;
      linger reset{1, 0};  // closed with a reset, not a goodbye
      ::setsockopt(client, SOL_SOCKET, SO_LINGER, &reset, sizeof reset);
      ::close(client);
      continue;
    }
    int on = 1;
    ::setsockopt(client, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    bool stop = !answerClient(client);
    ::close(client);
    if (stop) return;
  }
}

// Answers one client until it leaves or is hung up on; false when the
// server is to stop.
bool FakeRigctld::answerClient(int client) {
  std::string pending;
  for (;;) {
    pollfd ready[2] = {{client, POLLIN, 0}, {wake_[0], POLLIN, 0}};
    if (::poll(ready, 2, -1) < 0) continue;
    if (ready[1].revents) return false;
    char buffer[4096];
    ssize_t n = ::recv(client, buffer, sizeof buffer, 0);
    if (n <= 0) return true;
    pending.append(buffer, static_cast<std::size_t>(n));
    for (std::size_t end; (end = pending.find('\n')) != std::string::npos;) {
      std::string command = pending.substr(0, end);
      pending.erase(0, end + 1);
      if (!command.empty() && command.back() == '\r') command.pop_back();
      ++commands_;
      bool hangUp = false;
      std::chrono::milliseconds late{0};
      std::string answer = answerOf(command, &hangUp, &late);
      if (late.count() > 0) {
        // Late unless the client gives up first, or another comes.
        pollfd waiting[3] = {{client, POLLIN, 0}, {listener_, POLLIN, 0}, {wake_[0], POLLIN, 0}};
        if (::poll(waiting, 3, static_cast<int>(late.count())) != 0) return !waiting[2].revents;
      }
      if (!answer.empty() && !sendAll(client, answer)) return true;
      if (hangUp) return true;
    }
  }
}

std::string FakeRigctld::answerOf(const std::string& command, bool* hangUp, std::chrono::milliseconds* late) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (scripted_) {
    // After the last answer, at once: a part without its line end is all there is.
    *hangUp = scriptAt_ + 1 >= script_.size();
    return scriptAt_ < script_.size() ? script_[scriptAt_++] : "";
  }
  std::string word = command.substr(0, command.find(' '));
  if (word == "f" || word == "m") {
    switch (reads_) {
      case Reads::asTheDummy: break;
      case Reads::nonsense:
        if (nonsense_.empty())
          return "\x01\xfe"
                 "banana\n";
        return nonsense_[nonsenseAt_++ % nonsense_.size()];
      case Reads::late: *late = delay_; break;
      case Reads::hangUp: *hangUp = true; return "";
    }
    return word == "f" ? frequency_ + "\n" : mode_ + "\n2400\n";
  }
  if (word == "\\chk_vfo") return "0\n";
  if (word == "\\dump_state") return kDumpState;
  if (word == "v") return "VFOA\n";
  if (word == "s") return "0\nVFOA\n";
  if (word == "\\get_lock_mode") return "0\nRPRT 0\n";
  if (word == "F" && command.size() > 2) {
    frequency_ = std::to_string(std::llround(std::strtod(command.c_str() + 2, nullptr)));
    return "RPRT 0\n";
  }
  if (word == "M" && command.size() > 2) {
    mode_ = command.substr(2, command.find(' ', 2) - 2);
    return "RPRT 0\n";
  }
  if (word == "q") {
    *hangUp = true;
    return "";
  }
  return "RPRT -11\n";  // not available
}

}  // namespace qso
