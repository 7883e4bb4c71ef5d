// The link to the radio: one thread of ours talks to it, so that the
// prompt never waits for the radio longer than the answer limit.  A link
// that is lost is tried again on that thread until the radio answers.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "rig/radio.h"

namespace qso {

struct RadioTiming {
  // A read is waited for at most this long; the radio's own exchanges are
  // held to it too (hamlib_radio.h).
  std::chrono::milliseconds answerLimit{300};
  // A link that is lost is tried again this long after each failed try.
  std::chrono::milliseconds retryEvery{500};
  // A reading this young serves the prompt too, so that a QSO line costs
  // one read, not two: the radio is read once per entry.
  std::chrono::milliseconds freshFor{500};
};

class RadioLink {
 public:
  // `radio` is only called on the link's own thread, from start() on, and
  // must outlive the link.
  RadioLink(Radio& radio, RadioTiming timing) : radio_(radio), timing_(timing) {}
  ~RadioLink();
  RadioLink(const RadioLink&) = delete;
  RadioLink& operator=(const RadioLink&) = delete;

  // Starts the thread, which opens the radio.
  void start();

  // One fresh reading, waited for at most the answer limit (a first
  // opening still under way included); none at once while the link is
  // down, or when the radio did not answer in time, which counts as lost.
  std::optional<RadioReading> read();
  // Tells the radio, in order with the reads, without waiting; nothing
  // while the link is down.  A radio that refuses stays linked: the next
  // read shows where it is.
  void tune(std::uint64_t frequencyHz);
  void setMode(const std::string& mode);
  // CW through the radio's keyer, in order with the rest; nothing while
  // the link is down.
  void sendMorse(const std::string& text);
  void stopMorse();

  bool linked();
  // Waits until the link is up (or down) or `limit` has passed; whether it is.
  bool waitUntilLinked(bool up, std::chrono::milliseconds limit);

 private:
  enum class State { connecting, up, down };
  struct Job {
    enum Kind { read, tune, setMode, sendMorse, stopMorse } kind;
    std::uint64_t id = 0;  // of a read
    std::uint64_t frequencyHz = 0;
    std::string mode;
  };
  void run();
  void connect(std::unique_lock<std::mutex>& lock);
  void serve(std::unique_lock<std::mutex>& lock);

  Radio& radio_;
  RadioTiming timing_;
  std::mutex mutex_;
  std::condition_variable changed_;
  State state_ = State::connecting;
  bool stopping_ = false;
  std::deque<Job> jobs_;
  std::uint64_t lastReadAsked_ = 0, lastReadDone_ = 0;
  std::optional<RadioReading> lastReading_;
  std::thread thread_;
};

}  // namespace qso
