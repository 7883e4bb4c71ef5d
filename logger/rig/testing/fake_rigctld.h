// A rigctld of the tests' own, for what the real one cannot be made to do:
// answer nonsense, answer late, or hang up.  It opens as hamlib's dummy
// radio does (on 14.025 MHz CW), then answers the frequency and mode
// reads as it is told.  One client at a time, on a free loopback port.
#pragma once

#include <atomic>
#include <chrono>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace qso {

class FakeRigctld {
 public:
  enum class Reads {
    asTheDummy,  // the frequency and mode it is on
    nonsense,    // bytes no radio sends
    late,        // right, after `delay`
    hangUp,      // the connection closed at the first read
  };

  FakeRigctld();
  ~FakeRigctld();
  FakeRigctld(const FakeRigctld&) = delete;
  FakeRigctld& operator=(const FakeRigctld&) = delete;

  int port() const { return port_; }
  std::string address() const { return "127.0.0.1:" + std::to_string(port_); }

  // How the reads of the frequency ("f") and mode ("m") are answered from
  // now on; every other command as the dummy answers it.
  void answerReads(Reads reads, std::chrono::milliseconds delay = std::chrono::milliseconds(0));
  // The nonsense answered to "f" and "m", in turn.
  void setNonsense(std::vector<std::string> answers);
  // From now on each command is answered by the next of `answers`, as it
  // is; the last is followed by a hang-up.  For the fuzz target.
  void answerEveryCommandWith(std::vector<std::string> answers);
  // The next `count` clients are reset as soon as they are taken, as
  // hamlib 4.5's rigctld at times resets one that comes just as another
  // leaves.
  void resetNextClients(int count) { resets_ = count; }
  // Commands read so far ("f", "\dump_state", ...).
  int commandsRead() const { return commands_; }

 private:
  void serve();
  bool answerClient(int client);
  std::string answerOf(const std::string& command, bool* hangUp, std::chrono::milliseconds* late);

  int listener_ = -1;
  int port_ = 0;
  int wake_[2] = {-1, -1};
  std::thread thread_;
  std::mutex mutex_;
  Reads reads_ = Reads::asTheDummy;
  std::chrono::milliseconds delay_{0};
  std::vector<std::string> nonsense_;
  std::size_t nonsenseAt_ = 0;
  bool scripted_ = false;
  std::vector<std::string> script_;
  std::size_t scriptAt_ = 0;
  std::string frequency_ = "14025000";
  std::string mode_ = "CW";
  std::atomic<int> commands_{0};
  std::atomic<int> resets_{0};
};

}  // namespace qso
