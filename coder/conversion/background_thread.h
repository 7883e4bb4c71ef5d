#pragma once
#include <functional>
#include <thread>

namespace coder {

// Starts work in a thread of its own.  Signals sent to the process are
// blocked there, so that they keep coming to the program's own thread (the
// screen takes its resize signal where it reads keys); the signals the
// thread's own calls raise (a write to a pipe no one reads, past the file
// size limit, a fault) act as they would in the program's thread.  Throws
// std::system_error, as std::thread does, when no thread can be started.
std::thread start_background_thread(std::function<void()> work);

}  // namespace coder
