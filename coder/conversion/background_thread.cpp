#include "conversion/background_thread.h"

#include <pthread.h>

#include <csignal>

namespace coder {

std::thread start_background_thread(std::function<void()> work) {
  // A new thread takes the signal mask of the one that starts it.
  sigset_t before, quiet;
  pthread_sigmask(SIG_SETMASK, nullptr, &before);
  sigfillset(&quiet);
  for (int own : {SIGPIPE, SIGXFSZ, SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGTRAP, SIGSYS})
    if (!sigismember(&before, own)) sigdelset(&quiet, own);
  pthread_sigmask(SIG_SETMASK, &quiet, nullptr);
  try {
    std::thread started(std::move(work));
    pthread_sigmask(SIG_SETMASK, &before, nullptr);
    return started;
  } catch (...) {
    pthread_sigmask(SIG_SETMASK, &before, nullptr);
    throw;
  }
}

}  // namespace coder
