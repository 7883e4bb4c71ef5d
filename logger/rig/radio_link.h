// The link to the radio: one thread of ours talks to it, so that the
// prompt never waits for the radio longer than the answer limit.  A link
// that is lost is tried again on that thread until the radio answers.
//
// The answer limit holds for each answer of the radio, not for a whole
// reading of frequency and mode: a rigctld across a network answers each
// in 150 ms, a reading in 300 ms.  So the thread reads ahead, again and
// again while the link is up, and the prompt takes a reading begun after
// it asked when one comes within the answer limit, else the newest one
// while it is younger than `freshFor`.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "core/clock.h"
#include "rig/radio.h"
#include "system/mutex.h"

namespace qso {

struct RadioTiming {
  // The prompt waits at most this long for the radio; each of the radio's
  // own answers is held to it too (hamlib_radio.h).
  std::chrono::milliseconds answerLimit{300};
  // A link that is lost is tried again this long after each failed try.
  std::chrono::milliseconds retryEvery{500};
  // A reading this young serves the prompt when no newer one comes in time.
  std::chrono::milliseconds freshFor{500};
  // The thread reads again this long after each reading, so that one that
  // takes two slow answers is still younger than `freshFor`.
  std::chrono::milliseconds readEvery{100};
};

// What the prompt gets of the radio.
struct RadioAnswer {
  // The link is down: the radio did not answer, or cannot be reached.
  bool lost = false;
  // None, while not lost, when no reading came in time (the radio still
  // being opened, or busy with an order): nothing is to be followed yet.
  std::optional<RadioReading> reading;
};

class RadioLink {
 public:
  // `radio` is only called on the link's own thread, from start() on, and
  // must outlive the link, as must `clock`, whose steady time judges how
  // old a reading is and when the next is due.
  RadioLink(Radio& radio, RadioTiming timing, Clock& clock) : radio_(radio), timing_(timing), clock_(clock) {}
  // In the system's steady time.
  RadioLink(Radio& radio, RadioTiming timing);
  ~RadioLink();
  RadioLink(const RadioLink&) = delete;
  RadioLink& operator=(const RadioLink&) = delete;

  // Starts the thread, which opens the radio.
  void start();

  // A reading begun after this call, or after every order given, waited
  // for at most the answer limit (a first opening still under way
  // included), else the newest one still fresh; lost at once while the
  // link is down, and when the thread is held in one exchange far past
  // the radio's own timeouts.
  RadioAnswer read();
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
  // Why the link is down, as the radio said it ("CONNECTION REFUSED"); ""
  // when it is up or the reason is not known.
  std::string fault();
  // For tests only (the program never waits for the radio): waits until the
  // link is up (or down) or `limit` has passed; whether it is.
  bool TEST_waitUntilLinked(bool up, std::chrono::milliseconds limit);

 private:
  enum class State { connecting, up, down };
  struct Job {
    enum Kind { tune, setMode, sendMorse, stopMorse } kind;
    std::uint64_t frequencyHz = 0;
    std::string mode;
  };
  // Waits end in real time (the answer limit is the operator's); what they
  // wait for is judged in the clock's steady time.
  using RealTime = std::chrono::steady_clock;
  // A moment of the clock's steady time as a real deadline, converted once.
  RealTime::time_point realDeadline(SteadyMoment at) { return RealTime::now() + (at - clock_.steadyNow()); }
  void run() EXCLUDES(mutex_);
  // Each lets go of the mutex while it talks to the radio.
  void connect() REQUIRES(mutex_);
  void serve() REQUIRES(mutex_);
  void readRadio() REQUIRES(mutex_);
  void lose() REQUIRES(mutex_);
  void took(const RadioReading& reading, std::uint64_t number, std::uint64_t orders, SteadyMoment begun)
      REQUIRES(mutex_);
  // The newest reading, when it was begun after every order given.
  bool newestHasOrders() const REQUIRES(mutex_) { return newest_ && newestOrders_ >= ordersGiven_; }

  Radio& radio_;  // only the link's thread talks to it
  RadioTiming timing_;
  Clock& clock_;
  sys::Mutex mutex_;
  sys::CondVar changed_;
  State state_ GUARDED_BY(mutex_) = State::connecting;
  bool stopping_ GUARDED_BY(mutex_) = false;
  std::deque<Job> jobs_ GUARDED_BY(mutex_);
  std::uint64_t ordersGiven_ GUARDED_BY(mutex_) = 0, ordersDone_ GUARDED_BY(mutex_) = 0;
  // Readings are numbered as they are begun; the newest one done, when
  // it ended, and how many orders were done when it began.
  std::uint64_t readsBegun_ GUARDED_BY(mutex_) = 0, newestNumber_ GUARDED_BY(mutex_) = 0,
                            newestOrders_ GUARDED_BY(mutex_) = 0;
  std::optional<RadioReading> newest_ GUARDED_BY(mutex_);
  SteadyMoment newestAt_ GUARDED_BY(mutex_){}, nextReadAt_ GUARDED_BY(mutex_){};
  std::chrono::milliseconds newestTook_ GUARDED_BY(mutex_){0};  // from its start to its end
  bool readWanted_ GUARDED_BY(mutex_) = false;
  std::string fault_ GUARDED_BY(mutex_);
  // Since when the thread is in an exchange with the radio, if it is.
  std::optional<SteadyMoment> busySince_ GUARDED_BY(mutex_);
  std::thread thread_;
};

}  // namespace qso
