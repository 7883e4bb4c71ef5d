// A stand-in for cwdaemon on a loopback UDP port, for what the real one
// cannot be made to show: the exact datagrams a keyer sends, and a daemon
// that hears but never answers.
#pragma once

#include <chrono>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace qso::keyer {

class FakeCwdaemon {
 public:
  // `replies`: answers "<ESC>h<id>" with "h<id>" once the text after it
  // came, as cwdaemon does once it has keyed it.
  explicit FakeCwdaemon(bool replies = true);
  ~FakeCwdaemon();
  FakeCwdaemon(const FakeCwdaemon&) = delete;
  FakeCwdaemon& operator=(const FakeCwdaemon&) = delete;

  int port() const { return port_; }
  // Every datagram so far, in order.
  std::vector<std::string> datagrams();
  // Waits until `count` datagrams came; false after `limit`.
  bool waitFor(std::size_t count, std::chrono::milliseconds limit = std::chrono::milliseconds(3000));
  // The time each datagram came (steady clock).
  std::vector<std::chrono::steady_clock::time_point> arrivals();

 private:
  void run();
  int fd_ = -1;
  int port_ = 0;
  bool replies_;
  std::mutex mutex_;
  std::vector<std::string> datagrams_;
  std::vector<std::chrono::steady_clock::time_point> arrivals_;
  bool ending_ = false;
  std::thread thread_;
};

}  // namespace qso::keyer
