#pragma once
#include <atomic>
#include <cstdint>
#include <memory>
#include <thread>
#include <vector>

#include "codec/byte_io.h"
#include "conversion/wakeup.h"

namespace coder {

// Writes to a sink behind the codec, in a thread of its own, so that what
// was coded before is written while the next block is coded.  Each write
// is copied whole into a block of a small ring (one copy of a buffer the
// codec has in its cache costs far less than the codec's many small stores
// into memory another thread has just read), and the sink gets the same
// bytes in the same order.  A failed write is told by the calls after it
// (write_all, settle, finish), and nothing is written after it.  Memory: a
// few blocks, whatever the output.  With no blocks, or where no thread
// can be started, it writes as it is asked.
class WriteBehindSink : public ByteSink {
 public:
  static constexpr size_t default_block_size = 1 << 17;  // the codec's writes

  explicit WriteBehindSink(std::unique_ptr<ByteSink> sink, size_t blocks = 8, size_t block_size = default_block_size);
  // Writes what was given and stops the thread; the sink is not finished.
  ~WriteBehindSink() override;

  bool write_all(const uint8_t* buf, size_t n) override;
  // Waits until everything given is written, then finishes the sink.
  bool finish() override;
  bool settle(uint64_t bytes) override;
  // Stops the thread once it has written what was given, then discards
  // the sink's output.
  void discard() override;
  // The sink's; known once finished or discarded.
  int error() const override { return sink_->error(); }

  // Whether a write failed (rather than only finishing): as far as is
  // known, and once finished, for certain.
  bool write_failed() const { return failed_.load(); }

 private:
  struct Block {
    std::vector<uint8_t> bytes;
    size_t length = 0;
  };
  void write_blocks();
  void stop();

  std::unique_ptr<ByteSink> sink_;
  const size_t block_size_;
  std::vector<Block> ring_;  // block k of the output in ring_[k % size]

  Wakeup queued_, written_;
  std::atomic<uint64_t> blocks_queued_{0};
  std::atomic<uint64_t> blocks_written_{0};  // through the thread, failed or not
  std::atomic<uint64_t> bytes_written_{0};
  std::atomic<bool> failed_{false};
  uint64_t failed_at_ = 0;  // where the first failed block began: set before failed_
  std::atomic<bool> stopping_{false};

  uint64_t given_ = 0;  // the codec's side
  std::thread thread_;
};

}  // namespace coder
