#include "logger/rig/testing/fake_kenwood.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <cstdio>
#include <stdexcept>

namespace qso {

FakeKenwood::FakeKenwood() {
  char name[256];
  if (::openpty(&radio_, &port_, name, nullptr, nullptr) != 0 || ::pipe2(wake_, O_CLOEXEC) != 0)
    throw std::runtime_error("fake TS-2000: no pseudo-terminal");
  termios raw;
  ::tcgetattr(port_, &raw);
  ::cfmakeraw(&raw);
  ::tcsetattr(port_, TCSANOW, &raw);
  device_ = name;
  thread_ = std::thread([this] { serve(); });
}

FakeKenwood::~FakeKenwood() {
  [[maybe_unused]] ssize_t woken = ::write(wake_[1], "x", 1);
  thread_.join();
  for (int fd : {radio_, port_, wake_[0], wake_[1]}) ::close(fd);
}

void FakeKenwood::serve() {
  std::string command;
  for (;;) {
    pollfd ready[2] = {{radio_, POLLIN, 0}, {wake_[0], POLLIN, 0}};
    if (::poll(ready, 2, -1) < 0) continue;
    if (ready[1].revents) return;
    char c;
    if (::read(radio_, &c, 1) != 1) continue;
    command += c;
    if (c != ';') continue;
    std::string answer = answerOf(command);
    command.clear();
    [[maybe_unused]] ssize_t written = ::write(radio_, answer.data(), answer.size());
  }
}

std::string FakeKenwood::answerOf(const std::string& command) const {
  char frequency[16];
  std::snprintf(frequency, sizeof frequency, "%011llu", static_cast<unsigned long long>(frequencyHz_.load()));
  if (command == "ID;") return "ID019;";
  if (command == "PS;") return "PS1;";
  if (command == "AI;") return "AI0;";
  if (command == "FA;" || command == "FB;") return command.substr(0, 2) + frequency + ";";
  if (command == "MD;") return "MD3;";  // CW
  // Frequency, step, RIT, RIT and XIT off, memory 00, receiving, CW, VFO A, no scan, simplex, no tone.
  if (command == "IF;") return std::string("IF") + frequency + "0000+000000000003000000 ;";
  return "?;";
}

}  // namespace qso
