#pragma once
#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

#include "codec/byte_io.h"
#include "conversion/wakeup.h"

namespace coder {

// Reads a source ahead of the codec, in a thread of its own, so that the
// next blocks are read while the current one is coded.  The reads are the
// ones the codec would make (up to ByteReader::block_size bytes each), in
// the same pieces, lent in place; the end or a read error is passed on
// where it came, and nothing is read after it.  Memory: a few blocks,
// whatever the size of the source.
//
// Only for a source that cannot wait for ever (a file): one thread reads
// the source, the other only this.  Where no thread can be started, it
// reads as it is asked.
class ReadAheadSource : public ByteSource {
 public:
  explicit ReadAheadSource(std::unique_ptr<ByteSource> source, size_t blocks = 8,
                           size_t block_size = ByteReader::block_size);
  // Stops the reading thread (after the read it may be in).
  ~ReadAheadSource() override;

  long read_some(uint8_t* buf, size_t cap) override;
  long lend(const uint8_t*& data) override;
  std::optional<uint64_t> size() const override;

 private:
  struct Block {
    std::vector<uint8_t> bytes;
    long got = 0;  // as read_some answered
  };
  void read_blocks();
  // Makes the next block the lent one, waiting for it and giving back the
  // one lent before; false at the end or an error (end_ tells which).
  bool next_block();

  std::unique_ptr<ByteSource> source_;
  const size_t block_size_;
  std::vector<Block> ring_;  // block k of the source in ring_[k % size]
  const std::optional<uint64_t> size_at_start_;

  Wakeup filled_, freed_;
  std::atomic<uint64_t> blocks_read_{0};   // by the thread
  std::atomic<uint64_t> blocks_taken_{0};  // given back by the reader: free for the thread
  std::atomic<bool> stopping_{false};

  // The reader's side.
  const Block* lent_ = nullptr;
  size_t lent_used_ = 0;  // of lent_, what read_some has copied out
  bool ended_ = false;    // the end or an error was passed on: it stays
  long end_ = 0;
  uint64_t given_ = 0;
  std::thread thread_;
};

}  // namespace coder
