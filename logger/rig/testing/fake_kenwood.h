// A Kenwood TS-2000 of the tests' own on a pseudo-terminal, for what no
// radio on the bench can be made to do: say 0 Hz.  It answers the few
// commands hamlib's TS-2000 model sends to open and read it, each with
// the radio's own form ("FA00014025000;"), and "?;" to any other.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <thread>

namespace qso {

class FakeKenwood {
 public:
  FakeKenwood();
  ~FakeKenwood();
  FakeKenwood(const FakeKenwood&) = delete;
  FakeKenwood& operator=(const FakeKenwood&) = delete;

  // The device path hamlib opens.
  const std::string& device() const { return device_; }
  void tune(std::uint64_t frequencyHz) { frequencyHz_ = frequencyHz; }

 private:
  void serve();
  std::string answerOf(const std::string& command) const;

  int radio_ = -1, port_ = -1;  // the pseudo-terminal's two ends
  int wake_[2] = {-1, -1};
  std::string device_;
  std::atomic<std::uint64_t> frequencyHz_{14'025'000};
  std::thread thread_;
};

}  // namespace qso
