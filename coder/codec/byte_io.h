#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <optional>
#include <utility>
#include <vector>

namespace coder {

// An allocator whose elements start uninitialised: a buffer of the codec
// is written before it is read, and zeroing one that a small file hardly
// uses would touch every page of it.
template <typename T>
struct UninitialisedAllocator : std::allocator<T> {
  template <typename U>
  struct rebind {
    using other = UninitialisedAllocator<U>;
  };
  UninitialisedAllocator() = default;
  template <typename U>
  UninitialisedAllocator(const UninitialisedAllocator<U>&) noexcept {}
  template <typename U>
  void construct(U* p) noexcept {
    ::new (static_cast<void*>(p)) U;
  }
  template <typename U, typename... Args>
  void construct(U* p, Args&&... args) {
    ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
  }
};

// The codec's buffers.
using ByteBuffer = std::vector<uint8_t, UninitialisedAllocator<uint8_t>>;

// Where the codec reads bytes from.
class ByteSource {
 public:
  virtual ~ByteSource() = default;
  // Reads up to cap bytes: the count read, 0 at the end, -1 on a read error.
  virtual long read_some(uint8_t* buf, size_t cap) = 0;
  // How many bytes it holds, when that is known before reading (a file on
  // disk); nothing for a stream.
  virtual std::optional<uint64_t> size() const { return std::nullopt; }

  // A source that holds what it has read (one that reads ahead) can lend
  // those bytes in place instead of copying them: points data at the next
  // ones and returns their count as read_some does.  They stay valid until
  // the next call of either.  Any other source reads nothing and answers
  // lends_nothing.
  static constexpr long lends_nothing = -2;
  virtual long lend(const uint8_t*& /*data*/) { return lends_nothing; }
};

// Where the codec writes bytes to.
class ByteSink {
 public:
  virtual ~ByteSink() = default;
  // Writes all n bytes; false on a write error.  A sink that writes behind
  // the caller's back may tell of a failed write only at a later call.
  virtual bool write_all(const uint8_t* buf, size_t n) = 0;
  // Ends the output (for a file: closes it); false if the bytes did not all
  // reach their place.  Called once.
  virtual bool finish() = 0;

  // Waits until the first `bytes` bytes given to write_all have been
  // written; false if a write of any of them failed.  A sink that writes at
  // once tells its failures by write_all and has nothing to wait for.
  virtual bool settle(uint64_t /*bytes*/) { return true; }

  // Ends the output without keeping it, instead of finish: a file being
  // replaced stays as it was, a new one is not made.  Called once.  A sink
  // that cannot take back what it wrote keeps it.
  virtual void discard() {}
  // Why a write or the finish failed: the system's error number, or 0 when
  // none failed or the sink does not know why.
  virtual int error() const { return 0; }
};

// Buffered byte-at-a-time reading with one byte of look-ahead.  Each read
// of the source is taken whole (up to block_size bytes), lent where the
// source can lend.
class ByteReader {
 public:
  static constexpr size_t block_size = 1 << 16;
  explicit ByteReader(ByteSource& source) : source_(source) {}
  static constexpr int end = -1;

  int get() {
    if (pos_ == len_ && !refill()) return end;
    return data_[pos_++];
  }
  int peek() {
    if (pos_ == len_ && !refill()) return end;
    return data_[pos_];
  }
  // Gives direct access to the buffered bytes, for the fast loops.
  // Returns false at the end (or on an error).
  bool fill() { return pos_ < len_ || refill(); }
  const uint8_t* data() const { return data_ + pos_; }
  size_t available() const { return len_ - pos_; }
  void skip(size_t n) { pos_ += n; }

  bool read_error() const { return error_; }

 private:
  bool refill() {
    if (error_ || eof_) return false;
    const uint8_t* lent = nullptr;
    long got = source_.lend(lent);
    if (got == ByteSource::lends_nothing) {
      if (buf_.empty()) buf_.resize(block_size);
      got = source_.read_some(buf_.data(), buf_.size());
      lent = buf_.data();
    }
    if (got < 0) {
      error_ = true;
      return false;
    }
    if (got == 0) {
      eof_ = true;
      return false;
    }
    data_ = lent;
    pos_ = 0;
    len_ = static_cast<size_t>(got);
    return true;
  }

  ByteSource& source_;
  ByteBuffer buf_;  // for a source that does not lend
  const uint8_t* data_ = nullptr;
  size_t pos_ = 0, len_ = 0;
  bool eof_ = false, error_ = false;
};

}  // namespace coder
