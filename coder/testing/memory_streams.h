// Byte sources and sinks in memory, for tests and the fuzz target: a read
// error or a full disk on demand.
#pragma once
#include <string>

#include "codec/byte_io.h"

namespace coder {

class MemorySource : public ByteSource {
 public:
  explicit MemorySource(std::string bytes, size_t chunk = 1 << 16, long fail_after = -1)
      : bytes_(std::move(bytes)), chunk_(chunk), fail_after_(fail_after) {}
  long read_some(uint8_t* buf, size_t cap) override;
  std::optional<uint64_t> size() const override { return bytes_.size(); }

 private:
  std::string bytes_;
  size_t pos_ = 0;
  size_t chunk_;
  long fail_after_;  // report a read error once this many bytes are given; -1 never
};

class MemorySink : public ByteSink {
 public:
  explicit MemorySink(long capacity = -1) : capacity_(capacity) {}
  bool write_all(const uint8_t* buf, size_t n) override;
  bool finish() override {
    finished_ = true;
    return !failed_;
  }
  const std::string& bytes() const { return bytes_; }
  bool finished() const { return finished_; }

 private:
  std::string bytes_;
  long capacity_;  // like a disk that fills up; -1 unlimited
  bool failed_ = false;
  bool finished_ = false;
};

}  // namespace coder
