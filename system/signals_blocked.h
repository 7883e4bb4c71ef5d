// Held while a helper thread is started (a new thread takes the signal mask
// of the one that starts it): the signals sent to the process -- hang-up,
// Ctrl-C, terminate, a resize -- keep coming to the program's own thread,
// which reads the keyboard and acts on them, never to a thread of a radio,
// a team's client or a conversion that cannot.
#pragma once

#include <signal.h>

#include <initializer_list>

namespace sys {

class SignalsBlocked {
 public:
  // Blocks every signal in the calling thread but the faults a thread
  // causes itself (SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGTRAP, SIGSYS: blocked,
  // they kill without a report) and `ownSignals`, which stay as they were:
  // those the thread's own calls raise and that must act as they would in
  // the program's thread (the coder's writer keeps SIGPIPE and SIGXFSZ, so
  // that a pipe no one reads or the file size limit ends the run as without
  // the thread).  The logger ignores SIGPIPE and keeps none.
  explicit SignalsBlocked(std::initializer_list<int> ownSignals = {});
  // The mask of before.
  ~SignalsBlocked();
  SignalsBlocked(const SignalsBlocked&) = delete;
  SignalsBlocked& operator=(const SignalsBlocked&) = delete;

 private:
  sigset_t before_;
};

}  // namespace sys
