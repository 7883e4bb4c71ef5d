#include "logger/rig/testing/rigctld_process.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <hamlib/rig.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <stdexcept>
#include <thread>

#include "testsupport/reserved_port.h"

namespace qso {
namespace {

// Whether a rigctld on `port` answers a frequency read.
bool answers(int port) {
  int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = htons(static_cast<std::uint16_t>(port));
  bool ok = fd >= 0 && ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
            ::send(fd, "f\n", 2, MSG_NOSIGNAL) == 2;
  // A frequency in Hz: another test's server that took the port meanwhile
  // greets with something else.
  char answer[64];
  ok = ok && ::recv(fd, answer, sizeof answer, 0) > 0 && answer[0] >= '0' && answer[0] <= '9';
  if (fd >= 0) ::close(fd);
  return ok;
}

void check(int result, const char* what) {
  if (result != RIG_OK) throw std::runtime_error(std::string("rigctld: ") + what + " failed");
}

}  // namespace

// The port may be taken between finding it free and rigctld's start (tests
// run side by side): then rigctld ends at once, and another port is tried.
Rigctld::Rigctld() {
  for (int attempt = 1;; ++attempt) {
    port_ = testsupport::reservedPort();
    try {
      start();
      return;
    } catch (const std::runtime_error&) {
      if (pid_ > 0) kill();
      if (attempt == 5) throw;
    }
  }
}

Rigctld::~Rigctld() {
  closeControl();
  if (pid_ > 0) kill();
}

void Rigctld::start() {
  std::string port = std::to_string(port_);
  pid_t parent = ::getpid();
  pid_ = ::fork();
  if (pid_ < 0) throw std::runtime_error("rigctld: cannot start " RIGCTLD_PATH);
  if (pid_ == 0) {
    // A test that crashes or is killed takes it along.
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (::getppid() != parent) ::_exit(127);
    // Its chatter stays out of the tests' output, and it holds none of the
    // test's pipes: a program's input must end when the test closes it.
    int null = ::open("/dev/null", O_RDWR);
    ::dup2(null, 0);
    ::dup2(null, 1);
    ::dup2(null, 2);
    ::close_range(3, ~0u, 0);
    ::execl(RIGCTLD_PATH, RIGCTLD_PATH, "-m", "1", "-T", "127.0.0.1", "-t", port.c_str(), static_cast<char*>(nullptr));
    ::_exit(127);
  }
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!answers(port_)) {
    int status = 0;
    if (::waitpid(pid_, &status, WNOHANG) == pid_) {
      pid_ = -1;
      throw std::runtime_error("rigctld: ended at its start");
    }
    if (std::chrono::steady_clock::now() > deadline) throw std::runtime_error("rigctld: never answered");
    std::this_thread::sleep_for(std::chrono::milliseconds(2));  // until it listens
  }
}

void Rigctld::kill() {
  closeControl();
  if (pid_ <= 0) return;
  ::kill(pid_, SIGKILL);
  ::waitpid(pid_, nullptr, 0);
  pid_ = -1;
}

void Rigctld::restart() {
  if (pid_ > 0) kill();
  start();
}

s_rig* Rigctld::control() {
  if (control_) return control_;
  rig_set_debug(RIG_DEBUG_NONE);
  RIG* rig = rig_init(RIG_MODEL_NETRIGCTL);
  if (!rig) throw std::runtime_error("rigctld: hamlib has no NET rigctl");
  std::string path = address();
  rig_set_conf(rig, rig_token_lookup(rig, "rig_pathname"), path.c_str());
  rig_set_conf(rig, rig_token_lookup(rig, "cache_timeout"), "0");
  // Twice, as the program does: rigctld at times resets a client taken just
  // as another (the start's check) leaves.
  if (rig_open(rig) != RIG_OK && rig_open(rig) != RIG_OK) {
    rig_cleanup(rig);
    throw std::runtime_error("rigctld: cannot open it through hamlib");
  }
  control_ = rig;
  return control_;
}

void Rigctld::closeControl() {
  if (!control_) return;
  rig_close(control_);
  rig_cleanup(control_);
  control_ = nullptr;
}

void Rigctld::tune(std::uint64_t frequencyHz) {
  check(rig_set_freq(control(), RIG_VFO_CURR, static_cast<freq_t>(frequencyHz)), "set_freq");
}

void Rigctld::setMode(const std::string& mode) {
  check(rig_set_mode(control(), RIG_VFO_CURR, rig_parse_mode(mode.c_str()), RIG_PASSBAND_NOCHANGE), "set_mode");
}

std::uint64_t Rigctld::frequency() {
  freq_t frequency = 0;
  check(rig_get_freq(control(), RIG_VFO_CURR, &frequency), "get_freq");
  return static_cast<std::uint64_t>(std::llround(frequency));
}

std::string Rigctld::mode() {
  rmode_t mode = RIG_MODE_NONE;
  pbwidth_t width = 0;
  check(rig_get_mode(control(), RIG_VFO_CURR, &mode, &width), "get_mode");
  return rig_strrmode(mode);
}

}  // namespace qso
