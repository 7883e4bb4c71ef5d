// hamlib's own rigctld with its dummy radio (rigctld -m 1), started on a
// free loopback port for a test and killed when the guard goes, even when
// the test fails.  The test moves the radio through hamlib, as another
// program sharing the radio would.
#pragma once

#include <cstdint>
#include <string>

struct s_rig;

namespace qso {

class Rigctld {
 public:
  // Starts it and waits until it answers; throws when it does not.
  Rigctld();
  ~Rigctld();
  Rigctld(const Rigctld&) = delete;
  Rigctld& operator=(const Rigctld&) = delete;

  int port() const { return port_; }
  std::string address() const { return "127.0.0.1:" + std::to_string(port_); }

  // Killed as a crash would end it; started again on the same port.
  void kill();
  void restart();

  // Through hamlib's NET rigctl model, on a connection of the test's own.
  void tune(std::uint64_t frequencyHz);
  void setMode(const std::string& mode);  // "CW", "USB", "PKTUSB"
  std::uint64_t frequency();
  std::string mode();

 private:
  void start();
  s_rig* control();
  void closeControl();

  int port_ = 0;
  int pid_ = -1;
  s_rig* control_ = nullptr;
};

}  // namespace qso
