#include "conversion/thread_plan.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <climits>
#include <thread>

#include "codec/byte_io.h"

namespace coder {

namespace {

unsigned many_idle() { return 15; }
unsigned two_idle() { return 2; }
unsigned one_idle() { return 1; }
unsigned never_asked() {
  ADD_FAILURE() << "the processors were looked at for a small file";
  return 15;
}

TEST(ThreadPlan, HelpersOnlyForMoreThanABlockAndIdleProcessors) {
  constexpr uint64_t block = ByteReader::block_size;
  struct Case {
    std::optional<uint64_t> size;
    unsigned (*idle)();
    bool read_ahead, write_behind;
  } cases[] = {
      {0, never_asked, false, false},         {1024, never_asked, false, false},
      {block, never_asked, false, false},                                              // fits the first read
      {block + 1, many_idle, true, true},     {block + 1, two_idle, false, true},      // one helper: the writer
      {block + 1, one_idle, false, false},    {std::nullopt, many_idle, false, true},  // a stream is never read ahead
      {std::nullopt, one_idle, false, false},
  };
  for (const Case& c : cases) {
    ThreadPlan plan = plan_threads(c.size, c.idle);
    EXPECT_EQ(plan.read_ahead, c.read_ahead) << (c.size ? *c.size : -1) << " idle " << c.idle();
    EXPECT_EQ(plan.write_behind, c.write_behind) << (c.size ? *c.size : -1) << " idle " << c.idle();
  }
}

// The machine's own figure: busy threads of this test count against it.
// Other jobs come and go, so the least seen while two threads spin is
// compared with the most seen before and after them.
TEST(ThreadPlan, BusyThreadsMakeFewerIdleProcessors) {
  if (std::thread::hardware_concurrency() < 3) GTEST_SKIP() << "too few processors to see a change";
  auto most_idle = [] {
    unsigned most = 0;
    for (int i = 0; i < 20; ++i) most = std::max(most, idle_processors());
    return most;
  };
  unsigned before = most_idle();
  std::atomic<bool> stop{false};
  std::thread spinners[2];
  for (std::thread& t : spinners)
    t = std::thread([&] {
      while (!stop.load()) {
      }
    });
  unsigned during = UINT_MAX;
  for (int i = 0; i < 20; ++i) during = std::min(during, idle_processors());
  stop.store(true);
  for (std::thread& t : spinners) t.join();
  unsigned most = std::max(before, most_idle());
  if (most < 3) GTEST_SKIP() << "the machine is too busy to see two more threads";
  EXPECT_LT(during, most);
}

}  // namespace

}  // namespace coder
