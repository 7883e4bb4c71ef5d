#include "coder/testing/memory_streams.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace coder {

long MemorySource::read_some(uint8_t* buf, size_t cap) {
  if (fail_after_ >= 0 && pos_ >= static_cast<size_t>(fail_after_)) return -1;
  size_t n = std::min({cap, chunk_, bytes_.size() - pos_});
  if (fail_after_ >= 0) n = std::min(n, static_cast<size_t>(fail_after_) - pos_);
  std::memcpy(buf, bytes_.data() + pos_, n);
  pos_ += n;
  return static_cast<long>(n);
}

bool MemorySink::write_all(const uint8_t* buf, size_t n) {
  if (failed_) return false;
  std::string& bytes = into_ ? *into_ : own_;
  if (capacity_ >= 0 && bytes.size() + n > static_cast<size_t>(capacity_)) {
    bytes.append(reinterpret_cast<const char*>(buf), static_cast<size_t>(capacity_) - bytes.size());
    failed_ = true;
    return false;
  }
  bytes.append(reinterpret_cast<const char*>(buf), n);
  return true;
}

int MemorySink::error() const { return failed_ ? ENOSPC : 0; }

}  // namespace coder
