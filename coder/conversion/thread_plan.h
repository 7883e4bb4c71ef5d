// How many threads a conversion is worth.  Reading ahead and writing
// behind pay only while the coding thread has more than a block to work
// on and there are idle processors for the helpers: starting a thread
// costs more than a small file takes, and on a busy machine the helpers
// wait their turn for a processor at every handover.
#pragma once
#include <cstdint>
#include <optional>

namespace coder {

struct ThreadPlan {
  bool read_ahead = false;    // a thread reads the input ahead
  bool write_behind = false;  // a thread writes the output behind
};

// Processors this process may run on that nothing else is running on
// right now (the calling thread's own counted as idle).
unsigned idle_processors();

// input_size: what is left to read of a file, nothing for a stream (which
// is never read ahead: a read of it may wait for ever).  idle tells the
// idle processors; it is asked only when the input is more than a block.
ThreadPlan plan_threads(std::optional<uint64_t> input_size, unsigned (*idle)() = idle_processors);

}  // namespace coder
