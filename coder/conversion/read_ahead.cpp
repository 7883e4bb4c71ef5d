#include "conversion/read_ahead.h"

#include <algorithm>
#include <cstring>
#include <system_error>

#include "conversion/background_thread.h"

namespace coder {

ReadAheadSource::ReadAheadSource(std::unique_ptr<ByteSource> source, size_t blocks, size_t block_size)
    : source_(std::move(source)),
      block_size_(block_size),
      ring_(std::max<size_t>(blocks, 2)),
      size_at_start_(source_->size()) {
  for (Block& b : ring_) b.bytes.resize(block_size_);
  try {
    thread_ = start_background_thread([this] { read_blocks(); });
  } catch (const std::system_error&) {
    ring_.clear();  // read as asked
  }
}

ReadAheadSource::~ReadAheadSource() {
  if (!thread_.joinable()) return;
  stopping_.store(true);
  freed_.wake();
  thread_.join();
}

void ReadAheadSource::read_blocks() {
  for (uint64_t k = 0;; ++k) {
    freed_.wait([&] { return stopping_.load() || k - blocks_taken_.load() < ring_.size(); });
    if (stopping_.load()) return;
    Block& b = ring_[k % ring_.size()];
    b.got = source_->read_some(b.bytes.data(), block_size_);
    blocks_read_.store(k + 1);
    filled_.wake();
    if (b.got <= 0) return;
  }
}

bool ReadAheadSource::next_block() {
  if (ended_) return false;
  uint64_t next = blocks_taken_.load();
  if (lent_) {
    blocks_taken_.store(++next);
    freed_.wake();
  }
  filled_.wait([&] { return blocks_read_.load() > next; });
  lent_ = &ring_[next % ring_.size()];
  lent_used_ = 0;
  if (lent_->got > 0) return true;
  ended_ = true;
  end_ = lent_->got;
  return false;
}

long ReadAheadSource::lend(const uint8_t*& data) {
  if (ring_.empty()) return lends_nothing;
  if (!next_block()) return end_;
  data = lent_->bytes.data();
  lent_used_ = static_cast<size_t>(lent_->got);
  given_ += lent_used_;
  return lent_->got;
}

long ReadAheadSource::read_some(uint8_t* buf, size_t cap) {
  if (ring_.empty()) return source_->read_some(buf, cap);
  if ((!lent_ || ended_ || lent_used_ == static_cast<size_t>(lent_->got)) && !next_block()) return end_;
  size_t n = std::min(cap, static_cast<size_t>(lent_->got) - lent_used_);
  std::memcpy(buf, lent_->bytes.data() + lent_used_, n);
  lent_used_ += n;
  given_ += n;
  return static_cast<long>(n);
}

std::optional<uint64_t> ReadAheadSource::size() const {
  if (ring_.empty()) return source_->size();
  if (!size_at_start_) return std::nullopt;
  return *size_at_start_ - std::min(given_, *size_at_start_);
}

}  // namespace coder
