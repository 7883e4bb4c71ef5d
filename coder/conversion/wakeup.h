#pragma once
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>

namespace coder {

// Where one thread waits for another to change what it can see in atomics.
// It spins for a short while before it sleeps: here most waits are shorter
// than putting a thread to sleep and waking it again, which is dear (the
// more so on a virtual machine).  The other thread makes its change, then
// calls wake, which costs nothing while no one sleeps.
class Wakeup {
 public:
  template <typename Ready>
  void wait(Ready ready) {
    if (ready()) return;
    static const std::chrono::microseconds spin = spin_time();
    if (spin.count() > 0) {
      auto until = std::chrono::steady_clock::now() + spin;
      for (int round = 1;; ++round) {
        if (ready()) return;
        pause();
        if (round % 64 == 0 && std::chrono::steady_clock::now() > until) break;
      }
    }
    std::unique_lock<std::mutex> lock(mutex_);
    // Set before ready() is asked again: a change made after that question
    // finds it set and wakes (both are sequentially consistent).
    sleeping_.store(true);
    asleep_.wait(lock, ready);
    sleeping_.store(false);
  }

  void wake() {
    if (!sleeping_.load()) return;
    std::lock_guard<std::mutex> lock(mutex_);
    asleep_.notify_all();
  }

 private:
  // How long to spin: none with fewer than four idle processors.
  static std::chrono::microseconds spin_time();
  static void pause() {
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#endif
  }
  std::mutex mutex_;
  std::condition_variable asleep_;
  std::atomic<bool> sleeping_{false};
};

}  // namespace coder
