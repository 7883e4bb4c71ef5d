#include "rig/radio_link.h"

#include <signal.h>

namespace qso {

namespace {

// The operator's stop signals belong to the prompt's thread, whose read of
// the keyboard they end; a closed socket is an answer, not a signal.
class SignalsBlocked {
 public:
  SignalsBlocked() {
    sigset_t blocked;
    sigemptyset(&blocked);
    for (int signal : {SIGHUP, SIGINT, SIGTERM, SIGPIPE}) sigaddset(&blocked, signal);
    pthread_sigmask(SIG_BLOCK, &blocked, &before_);
  }
  ~SignalsBlocked() { pthread_sigmask(SIG_SETMASK, &before_, nullptr); }

 private:
  sigset_t before_;
};

}  // namespace

RadioLink::~RadioLink() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
  }
  changed_.notify_all();
  // At most the radio's own timeouts of the exchange under way.
  if (thread_.joinable()) thread_.join();
}

void RadioLink::start() {
  SignalsBlocked blocked;  // the new thread inherits the mask
  thread_ = std::thread([this] { run(); });
}

void RadioLink::run() {
  std::unique_lock<std::mutex> lock(mutex_);
  while (!stopping_) {
    if (state_ == State::up) serve(lock);
    else connect(lock);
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
void RadioLink::connect(std::unique_lock<std::mutex>& lock) {
  std::uint64_t number = ++readsBegun_;
  std::uint64_t orders = ordersDone_;
  lock.unlock();
  radio_.close();
  std::optional<RadioReading> first;
  Clock::time_point begun{};
  if (radio_.open()) {
    begun = Clock::now();
    first = radio_.read();
  }
  std::string fault = first ? "" : radio_.fault();
  if (!first) radio_.close();
  lock.lock();
  fault_ = fault;
  if (first) {
    state_ = State::up;
    newest_ = first;
    newestNumber_ = number;
    newestOrders_ = orders;
    newestAt_ = Clock::now();
    newestTook_ = std::chrono::duration_cast<std::chrono::milliseconds>(newestAt_ - begun);
    nextReadAt_ = newestAt_ + timing_.readEvery;
  } else {
    state_ = State::down;
  }
  changed_.notify_all();
  if (state_ == State::down) changed_.wait_for(lock, timing_.retryEvery, [this] { return stopping_; });
}

void RadioLink::serve(std::unique_lock<std::mutex>& lock) {
  changed_.wait_until(lock, nextReadAt_,
                      [this] { return stopping_ || state_ != State::up || !jobs_.empty() || readWanted_; });
  if (stopping_ || state_ != State::up) return;
  if (jobs_.empty()) {
    if (readWanted_ || Clock::now() >= nextReadAt_) readRadio(lock);
    return;
  }
  // Orders before readings, so that the next reading shows them.
  Job job = std::move(jobs_.front());
  jobs_.pop_front();
  busySince_ = Clock::now();
  lock.unlock();
  if (job.kind == Job::tune) radio_.tune(job.frequencyHz);
  else if (job.kind == Job::setMode) radio_.setMode(job.mode);
  else if (job.kind == Job::sendMorse) radio_.sendMorse(job.mode);
  else radio_.stopMorse();
  lock.lock();
  busySince_.reset();
  // Given up on while it ran: the radio is opened anew.
  if (state_ != State::up) return;
  // CW changes nothing a reading shows: a reading never waits for it.
  if (job.kind == Job::tune || job.kind == Job::setMode) ++ordersDone_;
  changed_.notify_all();
}

void RadioLink::readRadio(std::unique_lock<std::mutex>& lock) {
  readWanted_ = false;
  std::uint64_t number = ++readsBegun_;
  std::uint64_t orders = ordersDone_;
  Clock::time_point begun = Clock::now();
  busySince_ = begun;
  lock.unlock();
  std::optional<RadioReading> reading = radio_.read();
  std::string fault = reading ? "" : radio_.fault();
  lock.lock();
  busySince_.reset();
  if (state_ != State::up) return;
  if (!reading) {
    fault_ = fault;
    lose();
    return;
  }
  newest_ = reading;
  newestNumber_ = number;
  newestOrders_ = orders;
  newestAt_ = Clock::now();
  newestTook_ = std::chrono::duration_cast<std::chrono::milliseconds>(newestAt_ - begun);
  nextReadAt_ = newestAt_ + timing_.readEvery;
  changed_.notify_all();
}

// Down: what was to be told is dropped, and nothing read before serves.
void RadioLink::lose() {
  state_ = State::down;
  jobs_.clear();
  ordersDone_ = ordersGiven_;
  newest_.reset();
  changed_.notify_all();
}

RadioAnswer RadioLink::read() {
  std::unique_lock<std::mutex> lock(mutex_);
  Clock::time_point deadline = Clock::now() + timing_.answerLimit;
  if (state_ == State::connecting) changed_.wait_until(lock, deadline, [this] { return state_ != State::connecting; });
  if (state_ == State::connecting) return {};
  if (state_ != State::up) return {true, std::nullopt};
  // A reading begun from now on, unless readings take the whole limit:
  // then the one under way, if any, while it is fresh.
  std::uint64_t wanted = readsBegun_ + (newestTook_ < timing_.answerLimit ? 1 : 0);
  readWanted_ = true;
  changed_.notify_all();
  bool served = changed_.wait_until(lock, deadline, [this, wanted] {
    return state_ != State::up || (newestNumber_ >= wanted && newestHasOrders() &&
                                   Clock::now() - newestAt_ < timing_.freshFor);
  });
  if (state_ != State::up) return {true, std::nullopt};
  if (served) return {false, newest_};
  Clock::time_point now = Clock::now();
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
  std::lock_guard<std::mutex> lock(mutex_);
  if (state_ != State::up) return;
  jobs_.push_back({Job::tune, frequencyHz, {}});
  ++ordersGiven_;
  changed_.notify_all();
}

void RadioLink::setMode(const std::string& mode) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (state_ != State::up) return;
  jobs_.push_back({Job::setMode, 0, mode});
  ++ordersGiven_;
  changed_.notify_all();
}

bool RadioLink::linked() {
  std::lock_guard<std::mutex> lock(mutex_);
  return state_ == State::up;
}

std::string RadioLink::fault() {
  std::lock_guard<std::mutex> lock(mutex_);
  return state_ == State::up ? "" : fault_;
}

bool RadioLink::waitUntilLinked(bool up, std::chrono::milliseconds limit) {
  std::unique_lock<std::mutex> lock(mutex_);
  return changed_.wait_for(lock, limit, [this, up] { return up ? state_ == State::up : state_ == State::down; });
}

void RadioLink::sendMorse(const std::string& text) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (state_ != State::up) return;
  jobs_.push_back({Job::sendMorse, 0, text});
  changed_.notify_all();
}

void RadioLink::stopMorse() {
  std::lock_guard<std::mutex> lock(mutex_);
  if (state_ != State::up) return;
  // At once, not after the queue, and what waits to be keyed goes too.
  std::erase_if(jobs_, [](const Job& job) { return job.kind == Job::sendMorse; });
  jobs_.push_front({Job::stopMorse, 0, {}});
  changed_.notify_all();
}

}  // namespace qso
