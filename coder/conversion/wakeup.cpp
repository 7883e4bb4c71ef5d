#include "conversion/wakeup.h"

#include "conversion/thread_plan.h"

namespace coder {

std::chrono::microseconds Wakeup::spin_time() {
  // Spinning takes a processor another thread may want: only while at
  // least four are idle.
  return std::chrono::microseconds(idle_processors() >= 4 ? 50 : 0);
}

}  // namespace coder
