#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace coder {

// Where the codec reads bytes from.
class ByteSource {
 public:
  virtual ~ByteSource() = default;
  // Reads up to cap bytes: the count read, 0 at the end, -1 on a read error.
  virtual long read_some(uint8_t* buf, size_t cap) = 0;
  // How many bytes it holds, when that is known before reading (a file on
  // disk); nothing for a stream.
  virtual std::optional<uint64_t> size() const { return std::nullopt; }
};

// Where the codec writes bytes to.
class ByteSink {
 public:
  virtual ~ByteSink() = default;
  // Writes all n bytes; false on a write error.
  virtual bool write_all(const uint8_t* buf, size_t n) = 0;
  // Ends the output (for a file: closes it); false if the bytes did not all
  // reach their place.  Called once.
  virtual bool finish() = 0;
};

// Buffered byte-at-a-time reading with one byte of look-ahead.
class ByteReader {
 public:
  explicit ByteReader(ByteSource& source) : source_(source), buf_(1 << 16) {}
  static constexpr int end = -1;

  int get() {
    if (pos_ == len_ && !refill()) return end;
    return buf_[pos_++];
  }
  int peek() {
    if (pos_ == len_ && !refill()) return end;
    return buf_[pos_];
  }
  // Gives direct access to the buffered bytes, for the fast loops.
  // Returns false at the end (or on an error).
  bool fill() { return pos_ < len_ || refill(); }
  const uint8_t* data() const { return buf_.data() + pos_; }
  size_t available() const { return len_ - pos_; }
  void skip(size_t n) { pos_ += n; }

  bool read_error() const { return error_; }

 private:
  bool refill() {
    if (error_ || eof_) return false;
    long got = source_.read_some(buf_.data(), buf_.size());
    if (got < 0) {
      error_ = true;
      return false;
    }
    if (got == 0) {
      eof_ = true;
      return false;
    }
    pos_ = 0;
    len_ = static_cast<size_t>(got);
    return true;
  }

  ByteSource& source_;
  std::vector<uint8_t> buf_;
  size_t pos_ = 0, len_ = 0;
  bool eof_ = false, error_ = false;
};

}  // namespace coder
