// Debian's cwdaemon, started by a test on a reserved loopback port in the
// foreground with its null keying device and no sound, and killed when the
// object goes (also when the test fails, and with the test's own process).
#pragma once

namespace qso::keyer {

class CwdaemonProcess {
 public:
  // On a port of its own, or on `port` (to start it again where it was).
  explicit CwdaemonProcess(int port = 0);
  ~CwdaemonProcess();
  CwdaemonProcess(const CwdaemonProcess&) = delete;
  CwdaemonProcess& operator=(const CwdaemonProcess&) = delete;

  int port() const { return port_; }
  void kill();  // at once, and reaped

 private:
  void start();
  int port_ = 0;
  int pid_ = -1;
};

}  // namespace qso::keyer
