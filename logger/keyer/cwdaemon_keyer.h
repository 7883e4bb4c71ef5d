// A keyer reached through cwdaemon's UDP protocol (cwdaemon(8) and the
// README of the Debian package cwdaemon, "requests"): plain text is keyed,
// "<ESC>2<wpm>" sets the speed, "<ESC>4" aborts, and "<ESC>h<id>" before a
// text asks for "h<id>" back once it has been keyed.  Other daemons that
// speak it (winkeydaemon for a WinKeyer) do as well.
//
// The datagrams go out from the keyer's own thread, which also waits for
// the replies: a message whose reply does not come within its own length
// plus a margin, or a refused datagram, makes the keyer not answering;
// while it is, a probe (a lone space, which keys nothing) goes out every
// few seconds until it answers again.
#pragma once

#include <chrono>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "keyer/keyer.h"

namespace qso::keyer {

struct CwdaemonAddress {
  std::string host = "127.0.0.1";
  int port = 6789;
};

// "cwdaemon", "cwdaemon:HOST" or "cwdaemon:HOST:PORT" (after --keyer).
// False, with `error` set, when it is none of them.
bool parseCwdaemonAddress(const std::string& text, CwdaemonAddress* address, std::string* error);

struct CwdaemonTiming {
  std::chrono::milliseconds margin{1500};       // beyond a message's own length
  std::chrono::milliseconds probeEvery{3000};   // while not answering
};

class CwdaemonKeyer : public Keyer {
 public:
  // Null, with `error` set, when the host does not resolve or no socket
  // can be made.
  static std::unique_ptr<CwdaemonKeyer> create(const CwdaemonAddress& address, std::string* error,
                                               CwdaemonTiming timing = {});
  ~CwdaemonKeyer() override;
  CwdaemonKeyer(const CwdaemonKeyer&) = delete;
  CwdaemonKeyer& operator=(const CwdaemonKeyer&) = delete;

  void send(const std::string& text, int wpm) override;
  void setSpeed(int wpm) override;
  void stop() override;
  KeyerHealth health() override;
  std::string name() const override { return name_; }

  // The longest a message of `text` takes at `wpm`: every character as
  // long as the longest one, so that a reply is never awaited too briefly.
  static std::chrono::milliseconds longestKeying(const std::string& text, int wpm);

 private:
  CwdaemonKeyer(int socket, int wakeRead, int wakeWrite, std::string name, CwdaemonTiming timing);
  struct Order {
    bool stop = false;
    bool speedOnly = false;
    std::string text;
    int wpm = 0;
  };
  void run();
  void carryOut(const Order& order);
  void probe();
  void readReplies();
  void datagram(const std::string& bytes);
  void setHealth(KeyerHealth health);

  const int socket_;
  const int wakeRead_;
  const int wakeWrite_;
  const std::string name_;
  const CwdaemonTiming timing_;

  std::mutex mutex_;
  std::deque<Order> orders_;  // guarded by mutex_
  bool ending_ = false;       // guarded by mutex_
  KeyerHealth health_ = KeyerHealth::unknown;  // guarded by mutex_

  // The thread's own.
  unsigned nextId_ = 1;
  unsigned awaited_ = 0;  // the id of the last message whose reply is awaited, 0: none
  std::chrono::steady_clock::time_point awaitedBy_;
  std::chrono::steady_clock::time_point nextProbe_;
  std::thread thread_;
};

}  // namespace qso::keyer
