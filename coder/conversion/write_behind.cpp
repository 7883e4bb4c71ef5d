#include "conversion/write_behind.h"

#include <algorithm>
#include <cstring>
#include <system_error>

#include "conversion/background_thread.h"

namespace coder {

WriteBehindSink::WriteBehindSink(std::unique_ptr<ByteSink> sink, size_t blocks, size_t block_size)
    : sink_(std::move(sink)), block_size_(block_size), ring_(blocks == 0 ? 0 : std::max<size_t>(blocks, 2)) {
  if (ring_.empty()) return;  // write as asked
  for (Block& b : ring_) b.bytes.resize(block_size_);
  try {
    thread_ = start_background_thread([this] { write_blocks(); });
  } catch (const std::system_error&) {
    ring_.clear();  // write as asked
  }
}

WriteBehindSink::~WriteBehindSink() { stop(); }

void WriteBehindSink::stop() {
  if (!thread_.joinable()) return;
  stopping_.store(true);
  queued_.wake();
  thread_.join();
}

void WriteBehindSink::write_blocks() {
  uint64_t at = 0;
  for (uint64_t k = 0;; ++k) {
    // Stopping comes after the last block is queued: all of them are written.
    queued_.wait([&] { return blocks_queued_.load() > k || stopping_.load(); });
    if (blocks_queued_.load() == k) return;
    const Block& b = ring_[k % ring_.size()];
    if (!failed_.load() && !sink_->write_all(b.bytes.data(), b.length)) {
      failed_at_ = at;
      failed_.store(true);
    }
    at += b.length;
    bytes_written_.store(at);
    blocks_written_.store(k + 1);
    written_.wake();
  }
}

bool WriteBehindSink::write_all(const uint8_t* buf, size_t n) {
  if (ring_.empty()) {
    if (!failed_.load() && !sink_->write_all(buf, n)) {
      failed_at_ = given_;
      failed_.store(true);
    }
    given_ += n;
    return !failed_.load();
  }
  while (n > 0) {
    uint64_t k = blocks_queued_.load();
    written_.wait([&] { return k - blocks_written_.load() < ring_.size(); });
    Block& b = ring_[k % ring_.size()];
    b.length = std::min(n, block_size_);
    std::memcpy(b.bytes.data(), buf, b.length);
    buf += b.length;
    n -= b.length;
    given_ += b.length;
    blocks_queued_.store(k + 1);
    queued_.wake();
  }
  return !failed_.load();
}

bool WriteBehindSink::settle(uint64_t bytes) {
  bytes = std::min(bytes, given_);
  auto failed_before = [&] { return failed_.load() && failed_at_ < bytes; };
  if (ring_.empty()) return !failed_before();  // written as asked: nothing to wait for
  written_.wait([&] { return bytes_written_.load() >= bytes || failed_before(); });
  return !failed_before();
}

bool WriteBehindSink::finish() {
  stop();
  bool finished = sink_->finish();
  return !failed_.load() && finished;
}

void WriteBehindSink::discard() {
  stop();
  sink_->discard();
}

}  // namespace coder
