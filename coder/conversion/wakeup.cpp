#include "conversion/wakeup.h"

#include <thread>
#if defined(__linux__)
#include <sched.h>
#endif

namespace coder {

std::chrono::microseconds Wakeup::spin_time() {
  unsigned processors = std::thread::hardware_concurrency();
#if defined(__linux__)
  // Those this process may run on.
  cpu_set_t set;
  if (sched_getaffinity(0, sizeof set, &set) == 0) processors = static_cast<unsigned>(CPU_COUNT(&set));
#endif
  return std::chrono::microseconds(processors >= 4 ? 50 : 0);
}

}  // namespace coder
