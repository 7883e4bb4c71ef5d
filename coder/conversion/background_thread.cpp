#include "conversion/background_thread.h"

#include <pthread.h>

#include <csignal>

#include "system/signals_blocked.h"

namespace coder {

std::thread start_background_thread(std::function<void()> work) {
  // A new thread takes the signal mask of the one that starts it.
  sys::SignalsBlocked quiet({SIGPIPE, SIGXFSZ});
  return std::thread(std::move(work));
}

}  // namespace coder
