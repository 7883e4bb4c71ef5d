#include "rig/radio_link.h"

#include "system/signals_blocked.h"

namespace qso {

namespace {
SystemClock systemClock;
}  // namespace

RadioLink::RadioLink(Radio& radio, RadioTiming timing) : RadioLink(radio, timing, systemClock) {}

RadioLink::~RadioLink() {
  {
    sys::MutexLock lock(mutex_);
    stopping_ = true;
  }
  changed_.notifyAll();
  // At most the radio's own timeouts of the exchange under way.
  if (thread_.joinable()) thread_.join();
}

void RadioLink::start() {
  // The new thread inherits the mask: the operator's stop signals belong to
  // the prompt's thread, whose read of the keyboard they end; a closed
  // socket is an answer, not a signal.
  sys::SignalsBlocked blocked;
  thread_ = std::thread([this] { run(); });
}

void RadioLink::run() {
  sys::MutexLock lock(mutex_);
  while (!stopping_) {
    if (state_ == State::up) serve();
    else connect();
  }
  lock.unlock();
  radio_.close();
}

// A reading is two answers (frequency and mode), an order one; the radio's
// own timeouts end each.  An exchange held past this is a radio whose
// timeouts do not work: it is given up on from the prompt.
constexpr int kAnswersPastAnyExchange = 3;

// One try at opening the radio; it counts only when a first reading
// comes.  A radio too slow to follow fails its own timeouts and stays down.
void RadioLink::connect() {
  std::uint64_t number = ++readsBegun_;
  std::uint64_t orders = ordersDone_;
  mutex_.unlock();
  radio_.close();
  std::optional<RadioReading> first;
  SteadyMoment begun{};
  if (radio_.open()) {
    begun = clock_.steadyNow();
    first = radio_.read();
  }
  std::string fault = first ? "" : radio_.fault();
  if (!first) radio_.close();
  mutex_.lock();
  fault_ = fault;
  if (first) {
    state_ = State::up;
    took(*first, number, orders, begun);
  } else {
    state_ = State::down;
  }
  changed_.notifyAll();
  if (state_ == State::down)
    changed_.waitFor(mutex_, timing_.retryEvery, [this]() REQUIRES(mutex_) { return stopping_; });
}

void RadioLink::serve() {
  changed_.waitUntil(mutex_, realDeadline(nextReadAt_), [this]() REQUIRES(mutex_) {
    return stopping_ || state_ != State::up || !jobs_.empty() || readWanted_;
  });
  if (stopping_ || state_ != State::up) return;
  if (jobs_.empty()) {
    if (readWanted_ || clock_.steadyNow() >= nextReadAt_) readRadio();
    return;
  }
  // Orders before readings, so that the next reading shows them.
  Job job = std::move(jobs_.front());
  jobs_.pop_front();
  busySince_ = clock_.steadyNow();
  mutex_.unlock();
  if (job.kind == Job::tune) radio_.tune(job.frequencyHz);
  else if (job.kind == Job::setMode) radio_.setMode(job.mode);
  else if (job.kind == Job::sendMorse) radio_.sendMorse(job.mode);
  else radio_.stopMorse();
  mutex_.lock();
  busySince_.reset();
  // Given up on while it ran: the radio is opened anew.
  if (state_ != State::up) return;
  // CW changes nothing a reading shows: a reading never waits for it.
  if (job.kind == Job::tune || job.kind == Job::setMode) ++ordersDone_;
  changed_.notifyAll();
}

void RadioLink::readRadio() {
  readWanted_ = false;
  std::uint64_t number = ++readsBegun_;
  std::uint64_t orders = ordersDone_;
  SteadyMoment begun = clock_.steadyNow();
  busySince_ = begun;
  mutex_.unlock();
  std::optional<RadioReading> reading = radio_.read();
  std::string fault = reading ? "" : radio_.fault();
  mutex_.lock();
  busySince_.reset();
  if (state_ != State::up) return;
  if (!reading) {
    fault_ = fault;
    lose();
    return;
  }
  took(*reading, number, orders, begun);
  changed_.notifyAll();
}

// A reading that came: the newest, read `number` with `orders` done
// before it began at `begun`; the next is due a reading's pause after it.
void RadioLink::took(const RadioReading& reading, std::uint64_t number, std::uint64_t orders, SteadyMoment begun) {
  newest_ = reading;
  newestNumber_ = number;
  newestOrders_ = orders;
  newestAt_ = clock_.steadyNow();
  newestTook_ = std::chrono::duration_cast<std::chrono::milliseconds>(newestAt_ - begun);
  nextReadAt_ = newestAt_ + timing_.readEvery;
}

// Down: what was to be told is dropped, and nothing read before serves.
void RadioLink::lose() {
  state_ = State::down;
  jobs_.clear();
  ordersDone_ = ordersGiven_;
  newest_.reset();
  changed_.notifyAll();
}

RadioAnswer RadioLink::read() {
  sys::MutexLock lock(mutex_);
  RealTime::time_point deadline = RealTime::now() + timing_.answerLimit;
  if (state_ == State::connecting)
    changed_.waitUntil(mutex_, deadline, [this]() REQUIRES(mutex_) { return state_ != State::connecting; });
  if (state_ == State::connecting) return {};
  if (state_ != State::up) return {true, std::nullopt};
  // A reading begun from now on, unless readings take the whole limit:
  // then the one under way, if any, while it is fresh.
  std::uint64_t wanted = readsBegun_ + (newestTook_ < timing_.answerLimit ? 1 : 0);
  readWanted_ = true;
  changed_.notifyAll();
  bool served = changed_.waitUntil(mutex_, deadline, [this, wanted]() REQUIRES(mutex_) {
    return state_ != State::up ||
           (newestNumber_ >= wanted && newestHasOrders() && clock_.steadyNow() - newestAt_ < timing_.freshFor);
  });
  if (state_ != State::up) return {true, std::nullopt};
  if (served) return {false, newest_};
  SteadyMoment now = clock_.steadyNow();
  if (newestHasOrders() && now - newestAt_ < timing_.freshFor) return {false, newest_};
  if (busySince_ && now - *busySince_ > kAnswersPastAnyExchange * timing_.answerLimit) {
    // The thread finds out once the exchange ends, if ever.
    fault_ = "NO ANSWER";
    lose();
    return {true, std::nullopt};
  }
  return {};
}

void RadioLink::tune(std::uint64_t frequencyHz) {
  sys::MutexLock lock(mutex_);
  if (state_ != State::up) return;
  jobs_.push_back({Job::tune, frequencyHz, {}});
  ++ordersGiven_;
  changed_.notifyAll();
}

void RadioLink::setMode(const std::string& mode) {
  sys::MutexLock lock(mutex_);
  if (state_ != State::up) return;
  jobs_.push_back({Job::setMode, 0, mode});
  ++ordersGiven_;
  changed_.notifyAll();
}

bool RadioLink::linked() {
  sys::MutexLock lock(mutex_);
  return state_ == State::up;
}

std::string RadioLink::fault() {
  sys::MutexLock lock(mutex_);
  return state_ == State::up ? "" : fault_;
}

bool RadioLink::TEST_waitUntilLinked(bool up, std::chrono::milliseconds limit) {
  sys::MutexLock lock(mutex_);
  return changed_.waitFor(mutex_, limit,
                          [this, up]() REQUIRES(mutex_) { return up ? state_ == State::up : state_ == State::down; });
}

void RadioLink::sendMorse(const std::string& text) {
  sys::MutexLock lock(mutex_);
  if (state_ != State::up) return;
  jobs_.push_back({Job::sendMorse, 0, text});
  changed_.notifyAll();
}

void RadioLink::stopMorse() {
  sys::MutexLock lock(mutex_);
  if (state_ != State::up) return;
  // At once, not after the queue, and what waits to be keyed goes too.
  std::erase_if(jobs_, [](const Job& job) { return job.kind == Job::sendMorse; });
  jobs_.push_front({Job::stopMorse, 0, {}});
  changed_.notifyAll();
}

}  // namespace qso
