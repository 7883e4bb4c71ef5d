#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "codec/byte_io.h"
#include "codec/checksums.h"

namespace coder {

// Reads up to and including the header line ("x" then "btoa Begin" at the
// start of what follows it).  Gives the text after the "x" (at most 99 bytes,
// line end included when it fits), or nothing at the end of the input.
std::optional<std::string> scan_header(ByteReader& in);

// The name a header text carries: its first word after "btoa Begin", as
// written (a drive or folder part included); empty when it names nothing.
std::string_view header_name(std::string_view header_text);

// The five values of a trailer line as read.
struct Trailer {
  int64_t count_decimal = 0;
  uint64_t count_hex = 0;
  uint64_t e = 0, s = 0, r = 0;
};

// Reads the trailer that follows the "x" ending the data; nothing unless all
// five numbers could be read.
std::optional<Trailer> read_trailer(ByteReader& in);

// How many filling bytes end the decoded data by the trailer's counts (0 to
// 3), or nothing when the two counts differ or do not fit the data.
std::optional<unsigned> filling_bytes(const Trailer& t, uint64_t bytes_decoded);

// What the decoder tells its caller while it decodes; the caller shows it
// (and waits for a key) before decoding goes on.
class DecodeEvents {
 public:
  virtual ~DecodeEvents() = default;
  virtual void z_inside_group() = 0;
  virtual void out_of_range(uint8_t byte) = 0;
};

enum class DecodeStatus {
  good,             // trailer read, counts and checksums agree
  checksum_bad,     // trailer read, something differs
  trailer_failure,  // trailer missing or malformed
  read_error,
  write_error,
};

struct DecodeOutcome {
  DecodeStatus status = DecodeStatus::trailer_failure;
  Checksums computed;  // E, S, R of every decoded byte (N unused)
  std::optional<Trailer> trailer;
  uint64_t bytes_decoded = 0;  // four per complete group
  uint64_t bytes_kept = 0;     // written to the sink: cut to N when good
};

// The decoder state of one run.
class Decoder {
 public:
  Decoder(ByteSink& out, DecodeEvents& events) : out_(out), events_(events), buf_(buffer_size + 4) {}

  void decode_char(uint8_t ch);
  void output_byte(uint8_t b);

  // Data characters up to an "x": as decode_char on each, line ends skipped,
  // whole groups taken at once where they stand unbroken.  Returns the count
  // of bytes used, the "x" included; at_x tells whether it came.
  size_t decode_chars(const uint8_t* p, size_t n, bool& at_x);
  // Each read of the input begins here.  A fault in the data is told unless
  // a write given to the sink before this read failed (writing at once, the
  // run would have stopped at the end of that read); of a sink that writes
  // behind, that is known once those writes are done.
  void begin_read() { given_at_read_ = given_; }

  // Writes what is held back, less the last `drop` bytes (at most 4).
  bool finish_output(size_t drop);
  // Whether the last n bytes decoded (n at most 4, and at most those
  // decoded) are all zero, as filling is.
  bool ends_in_zeros(size_t n) const;
  bool write_failed() const { return failed_; }
  uint64_t decoded() const { return decoded_; }
  // E, S and R of every byte decoded so far (they are taken as the bytes
  // leave the buffer, many at a time).
  const Checksums& checksums();

  uint32_t group_word = 0;
  int group_count = 0;

  // The size of each write: large, for fewer system calls, yet within the
  // cache; and whole pages of the file, which the kernel writes fastest.
  static constexpr size_t buffer_size = 1 << 17;

 private:
  // Whole groups, line ends and "z" from p[i] on, while 8 bytes are left to
  // look at; stops before anything else.  Returns where it stopped.
  size_t decode_groups(const uint8_t* p, size_t n, size_t i);
  void spill();
  bool write(size_t n);
  // Whether a fault found now is told (see begin_read).
  bool may_tell();
  ByteSink& out_;
  DecodeEvents& events_;
  // The newest 4 bytes stay here until the end: they are the ones a good
  // trailer may cut off as filling.  So it holds buffer_size and 4 more.
  ByteBuffer buf_;
  size_t used_ = 0;
  size_t summed_ = 0;  // buf_ up to here is in sums_
  Checksums sums_;
  uint64_t decoded_ = 0;
  uint64_t given_ = 0, given_at_read_ = 0;  // bytes given to the sink: in all, before this read
  bool failed_ = false;
};

// Decodes the data that follows the header line, reads the trailer and judges
// the result.  The sink is not finished here.
DecodeOutcome decode_stream(ByteReader& in, ByteSink& out, DecodeEvents& events);

}  // namespace coder
