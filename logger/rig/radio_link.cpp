#include "rig/radio_link.h"

#include <signal.h>

namespace qso {

namespace {

using Clock = std::chrono::steady_clock;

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

// One try at opening the radio; it counts only when a first reading comes
// within the answer limit, so that a radio too slow to follow stays down.
void RadioLink::connect(std::unique_lock<std::mutex>& lock) {
  lock.unlock();
  radio_.close();
  std::optional<RadioReading> first;
  bool inTime = false;
  if (radio_.open()) {
    Clock::time_point start = Clock::now();
    first = radio_.read();
    inTime = Clock::now() - start <= timing_.answerLimit;
  }
  if (!first || !inTime) radio_.close();
  lock.lock();
  if (first && inTime) {
    state_ = State::up;
    lastReading_ = first;
  } else {
    state_ = State::down;
  }
  changed_.notify_all();
  if (state_ == State::down) changed_.wait_for(lock, timing_.retryEvery, [this] { return stopping_; });
}

void RadioLink::serve(std::unique_lock<std::mutex>& lock) {
  changed_.wait(lock, [this] { return stopping_ || !jobs_.empty() || state_ != State::up; });
  if (stopping_ || state_ != State::up) return;
  Job job = std::move(jobs_.front());
  jobs_.pop_front();
  lock.unlock();
  std::optional<RadioReading> reading;
  if (job.kind == Job::read) reading = radio_.read();
  else if (job.kind == Job::tune) radio_.tune(job.frequencyHz);
  else if (job.kind == Job::setMode) radio_.setMode(job.mode);
  else if (job.kind == Job::sendMorse) radio_.sendMorse(job.mode);
  else radio_.stopMorse();
  lock.lock();
  // Given up on while it ran: the radio is opened anew.
  if (state_ != State::up) return;
  if (job.kind != Job::read) return;
  lastReadDone_ = job.id;
  lastReading_ = reading;
  if (!reading) {
    state_ = State::down;
    jobs_.clear();
  }
  changed_.notify_all();
}

std::optional<RadioReading> RadioLink::read() {
  std::unique_lock<std::mutex> lock(mutex_);
  Clock::time_point deadline = Clock::now() + timing_.answerLimit;
  if (state_ == State::connecting) changed_.wait_until(lock, deadline, [this] { return state_ != State::connecting; });
  if (state_ != State::up) return std::nullopt;
  std::uint64_t id = ++lastReadAsked_;
  jobs_.push_back({Job::read, id, 0, {}});
  changed_.notify_all();
  bool answered =
      changed_.wait_until(lock, deadline, [this, id] { return lastReadDone_ >= id || state_ != State::up; });
  if (!answered) {
    // The thread finds out once the radio's own timeout ends its exchange.
    state_ = State::down;
    jobs_.clear();
    changed_.notify_all();
    return std::nullopt;
  }
  if (state_ != State::up) return std::nullopt;
  return lastReading_;
}

void RadioLink::tune(std::uint64_t frequencyHz) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (state_ != State::up) return;
  jobs_.push_back({Job::tune, 0, frequencyHz, {}});
  changed_.notify_all();
}

void RadioLink::setMode(const std::string& mode) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (state_ != State::up) return;
  jobs_.push_back({Job::setMode, 0, 0, mode});
  changed_.notify_all();
}

bool RadioLink::linked() {
  std::lock_guard<std::mutex> lock(mutex_);
  return state_ == State::up;
}

bool RadioLink::waitUntilLinked(bool up, std::chrono::milliseconds limit) {
  std::unique_lock<std::mutex> lock(mutex_);
  return changed_.wait_for(lock, limit, [this, up] { return up ? state_ == State::up : state_ == State::down; });
}

void RadioLink::sendMorse(const std::string& text) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (state_ != State::up) return;
  jobs_.push_back({Job::sendMorse, 0, 0, text});
  changed_.notify_all();
}

void RadioLink::stopMorse() {
  std::lock_guard<std::mutex> lock(mutex_);
  if (state_ != State::up) return;
  // At once, not after the queue, and what waits to be keyed goes too.
  std::erase_if(jobs_, [](const Job& job) { return job.kind == Job::sendMorse; });
  jobs_.push_front({Job::stopMorse, 0, 0, {}});
  changed_.notify_all();
}

}  // namespace qso
