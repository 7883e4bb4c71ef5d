#include "system/signals_blocked.h"

#include <pthread.h>

namespace sys {

SignalsBlocked::SignalsBlocked(std::initializer_list<int> ownSignals) {
  pthread_sigmask(SIG_SETMASK, nullptr, &before_);
  sigset_t blocked;
  sigfillset(&blocked);
  for (int fault : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGTRAP, SIGSYS}) sigdelset(&blocked, fault);
  for (int own : ownSignals)
    if (!sigismember(&before_, own)) sigdelset(&blocked, own);
  pthread_sigmask(SIG_SETMASK, &blocked, nullptr);
}

SignalsBlocked::~SignalsBlocked() { pthread_sigmask(SIG_SETMASK, &before_, nullptr); }

}  // namespace sys
