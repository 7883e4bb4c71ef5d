// A mutex, its lock and a condition variable that the thread-safety
// analysis knows (the standard library's are not annotated in libstdc++).
#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>

#include "system/thread_annotations.h"

namespace sys {

class CAPABILITY("mutex") Mutex {
 public:
  void lock() ACQUIRE() { mutex_.lock(); }
  void unlock() RELEASE() { mutex_.unlock(); }

 private:
  friend class MutexLock;
  friend class CondVar;
  std::mutex mutex_;
};

// Holds a Mutex for its scope; may let go of it and take it again inside.
class SCOPED_CAPABILITY MutexLock {
 public:
  explicit MutexLock(Mutex& mutex) ACQUIRE(mutex) : lock_(mutex.mutex_) {}
  ~MutexLock() RELEASE() {}
  MutexLock(const MutexLock&) = delete;
  MutexLock& operator=(const MutexLock&) = delete;
  void lock() ACQUIRE() { lock_.lock(); }
  void unlock() RELEASE() { lock_.unlock(); }

 private:
  std::unique_lock<std::mutex> lock_;
};

// Waits with the mutex held on the way in and out (let go of in between).
// A predicate that reads guarded members is a lambda marked REQUIRES(the
// mutex).
class CondVar {
 public:
  template <class Rep, class Period, class Done>
  bool waitFor(Mutex& mutex, std::chrono::duration<Rep, Period> limit, Done done) REQUIRES(mutex) {
    std::unique_lock<std::mutex> held(mutex.mutex_, std::adopt_lock);
    bool met = changed_.wait_for(held, limit, std::move(done));
    held.release();  // still held, by the caller
    return met;
  }
  template <class Clock, class Duration, class Done>
  bool waitUntil(Mutex& mutex, std::chrono::time_point<Clock, Duration> deadline, Done done) REQUIRES(mutex) {
    std::unique_lock<std::mutex> held(mutex.mutex_, std::adopt_lock);
    bool met = changed_.wait_until(held, deadline, std::move(done));
    held.release();
    return met;
  }
  void notifyAll() { changed_.notify_all(); }

 private:
  std::condition_variable changed_;
};

}  // namespace sys
