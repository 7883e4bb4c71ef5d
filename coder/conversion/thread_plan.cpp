#include "conversion/thread_plan.h"

#include <sched.h>

#include <cstdio>
#include <cstring>
#include <thread>

#include "codec/byte_io.h"

namespace coder {

ThreadPlan plan_threads(std::optional<uint64_t> input_size, unsigned (*idle)()) {
  ThreadPlan plan;
  // A file that fits the first read is done before a thread would start.
  if (input_size && *input_size <= ByteReader::block_size) return plan;
  // Each helper needs a processor of its own beside the coding thread's.
  unsigned free = idle();
  plan.read_ahead = input_size.has_value() && free >= 3;
  plan.write_behind = free >= (plan.read_ahead ? 3u : 2u);
  return plan;
}

unsigned idle_processors() {
  unsigned processors = std::thread::hardware_concurrency();
  cpu_set_t set;
  if (sched_getaffinity(0, sizeof set, &set) == 0) processors = static_cast<unsigned>(CPU_COUNT(&set));
  // The threads running or ready to run right now, this one included, from
  // the kernel's counters; unknown, the processors count as idle.
  unsigned running = 1;
  if (std::FILE* stat = std::fopen("/proc/stat", "re")) {
    char line[256];
    while (std::fgets(line, sizeof line, stat)) {
      unsigned n;
      if (std::sscanf(line, "procs_running %u", &n) == 1) {
        running = n;
        break;
      }
    }
    std::fclose(stat);
  }
  unsigned others = running > 0 ? running - 1 : 0;
  return others >= processors ? 0 : processors - others;
}

}  // namespace coder
