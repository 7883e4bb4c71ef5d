// Byte sources and sinks in memory, for tests and the fuzz target: a read
// error or a full disk on demand.
#pragma once
#include <optional>
#include <string>

#include "codec/byte_io.h"

namespace coder {

class MemorySource : public ByteSource {
 public:
  // Gives at most chunk bytes a read; after fail_after bytes (-1: never), a
  // read error.
  explicit MemorySource(std::string bytes, size_t chunk = 1 << 16, long fail_after = -1)
      : bytes_(std::move(bytes)), chunk_(chunk), fail_after_(fail_after) {}
  long read_some(uint8_t* buf, size_t cap) override;
  // What is left to read, as of a file.
  std::optional<uint64_t> size() const override { return (reported_size_ ? *reported_size_ : bytes_.size()) - pos_; }
  // From now on size() counts from this size instead, as of a file larger
  // than what is held.
  void report_size(uint64_t size) { reported_size_ = size; }

 private:
  std::string bytes_;
  size_t pos_ = 0;
  size_t chunk_;
  long fail_after_;
  std::optional<uint64_t> reported_size_;
};

class MemorySink : public ByteSink {
 public:
  // Keeps the bytes itself; after capacity bytes (-1: unlimited) a write
  // fails, as on a disk that fills up.
  explicit MemorySink(long capacity = -1) : capacity_(capacity) {}
  // Writes into `into` instead, which must outlive it.
  explicit MemorySink(std::string& into, long capacity = -1) : into_(&into), capacity_(capacity) {}
  bool write_all(const uint8_t* buf, size_t n) override;
  bool finish() override { return !failed_; }
  int error() const override;  // ENOSPC once full
  const std::string& bytes() const { return into_ ? *into_ : own_; }

 private:
  std::string own_;
  std::string* into_ = nullptr;
  long capacity_;
  bool failed_ = false;
};

}  // namespace coder
