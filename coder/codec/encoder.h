#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "codec/byte_io.h"
#include "codec/checksums.h"

namespace coder {

enum class EncodeStatus {
  ok,
  read_error,
  write_error,
  too_large,  // more bytes than the trailer can count; no trailer written
};

// The trailer counts the input in 32 bits: the largest input it can count.
inline constexpr uint64_t max_encodable_size = 0xffffffffu;

// False when the input's size is known and the trailer cannot count it.
// Asked before anything is written; a stream of unknown size is stopped by
// encode_stream once it passes the limit.
inline bool fits_the_format(const ByteSource& in) {
  std::optional<uint64_t> size = in.size();
  return !size || *size <= max_encodable_size;
}

struct EncodeOutcome {
  EncodeStatus status = EncodeStatus::ok;
  Checksums sums;
};

// The encoder state of one run and the steps that write the text form.
class Encoder {
 public:
  static constexpr int line_length = 78;
  // The size of each write: large, for fewer system calls, yet within the
  // cache; and whole pages of the file, which the kernel writes fastest.
  static constexpr size_t buffer_size = 1 << 17;

  explicit Encoder(ByteSink& out) : out_(out), buf_(buffer_size) {}

  void encode_byte(uint8_t c);
  void put_group(uint32_t w);
  void put_char(char ch);
  // n data characters, as put_char on each in turn.
  void put_chars(const uint8_t* p, size_t n);
  void put_text(std::string_view text);
  // Writes out what is buffered; false once any write has failed.
  bool flush();
  bool write_failed() const { return failed_; }

  Checksums sums;
  uint32_t group_word = 0;
  int group_count = 0;
  int line_count = 0;

 private:
  void raw(char ch) {
    buf_[used_++] = static_cast<uint8_t>(ch);
    if (used_ == buf_.size()) flush();
  }
  ByteSink& out_;
  ByteBuffer buf_;
  size_t used_ = 0;
  bool failed_ = false;
};

// Encodes everything the source gives into the sink, framed by the header
// line naming header_name and the trailer.  The sink is not finished here.
// On a read error, or once the input passes max_size bytes (a stream that
// the trailer cannot count; tests give a small limit), no trailer is
// written, so that a cut-short output can never pass for a whole file.
EncodeOutcome encode_stream(ByteSource& in, ByteSink& out, std::string_view header_name,
                            uint64_t max_size = max_encodable_size);

}  // namespace coder
