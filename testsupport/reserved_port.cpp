#include "testsupport/reserved_port.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

namespace testsupport {
namespace {

// Below Linux's ephemeral ports (32768 and up), so a client's own end of a
// connection never lands on one.
constexpr int kFirstPort = 20000;
constexpr int kPorts = 12000;

struct PortRange {
  int first = kFirstPort;
  int count = kPorts;
};

// QSOKEEPER_TEST_PORTS=FIRST-LAST gives this user's tests a range of their
// own on a machine others test on too; anything else there is refused
// rather than guessed at.
PortRange portRange() {
  const char* text = std::getenv("QSOKEEPER_TEST_PORTS");
  if (text == nullptr || *text == '\0') return {};
  int first = 0, last = 0;
  char end = 0;
  if (std::sscanf(text, "%d-%d%c", &first, &last, &end) != 2 || first < 1024 || last > 65535 || last < first)
    throw std::runtime_error(std::string("QSOKEEPER_TEST_PORTS is not FIRST-LAST within 1024-65535: ") + text);
  return {first, last - first + 1};
}

bool bindable(int port) {
  int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = htons(static_cast<std::uint16_t>(port));
  bool free = ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
  ::close(fd);
  return free;
}

std::string lockFolder() {
  std::string folder =
      (std::filesystem::temp_directory_path() / ("radio-tools-test-ports-" + std::to_string(::getuid()))).string();
  ::mkdir(folder.c_str(), 0700);
  return folder;
}

}  // namespace

int reservedPort() {
  static std::mutex mutex;
  static std::vector<int> held;  // lock files, open until the process ends
  static std::mt19937 random{std::random_device{}()};
  std::lock_guard lock(mutex);
  static const std::string folder = lockFolder();
  static const PortRange range = portRange();
  int start = static_cast<int>(random() % static_cast<unsigned>(range.count));
  for (int i = 0; i < range.count; ++i) {
    int port = range.first + (start + i) % range.count;
    std::string path = folder + "/" + std::to_string(port);
    int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) continue;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0 || !bindable(port)) {
      ::close(fd);
      continue;
    }
    held.push_back(fd);
    return port;
  }
  throw std::runtime_error("no free loopback port to reserve");
}

}  // namespace testsupport
