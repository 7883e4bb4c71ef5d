#include "codec/encoder.h"

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <cstring>

#include "codec/group_encoding.h"

namespace coder {

void Encoder::encode_byte(uint8_t c) {
  checksum_byte(sums, c);
  group_word = (group_word << 8) | c;
  if (group_count == 3) {
    put_group(group_word);
    group_count = 0;
  } else {
    ++group_count;
  }
}

void Encoder::put_group(uint32_t w) {
  if (w == 0) {
    put_char('z');
    return;
  }
  static constexpr uint32_t divisors[] = {52200625u, 614125u, 7225u, 85u};
  for (uint32_t p : divisors) {
    put_char(static_cast<char>(w / p + 33));
    w %= p;
  }
  put_char(static_cast<char>(w + 33));
}

void Encoder::put_char(char ch) {
  raw(ch);
  if (++line_count == line_length) {
    raw('\r');
    raw('\n');
    line_count = 0;
  }
}

void Encoder::put_chars(const uint8_t* p, size_t n) {
  while (n > 0) {
    // Whole lines, while the buffer has room past them: a copy of a fixed
    // size (a few wide moves, no call), its last two bytes the line's end.
    if (line_count == 0) {
      constexpr size_t whole_line = line_length + 2;
      while (n >= whole_line && buf_.size() - used_ > whole_line) {
        uint8_t* d = buf_.data() + used_;
        std::memcpy(d, p, whole_line);
        d[line_length] = '\r';
        d[line_length + 1] = '\n';
        used_ += whole_line;
        p += line_length;
        n -= line_length;
      }
    }
    size_t take = std::min(n, static_cast<size_t>(line_length - line_count));
    bool ends_line = line_count + static_cast<int>(take) == line_length;
    // Never to the brim: the byte that fills the buffer goes by raw, which
    // writes the buffer out.
    if (buf_.size() - used_ > take + 2) {
      std::memcpy(buf_.data() + used_, p, take);
      used_ += take;
      if (ends_line) {
        buf_[used_++] = '\r';
        buf_[used_++] = '\n';
      }
    } else {
      // Near its end the buffer is filled to the brim, so that every write
      // is a whole buffer, on a page boundary of the file.
      for (size_t i = 0; i < take; ++i) raw(static_cast<char>(p[i]));
      if (ends_line) {
        raw('\r');
        raw('\n');
      }
    }
    line_count = ends_line ? 0 : line_count + static_cast<int>(take);
    p += take;
    n -= take;
  }
}

void Encoder::put_text(std::string_view text) {
  for (char ch : text) raw(ch);
}

bool Encoder::flush() {
  if (used_ > 0 && !failed_) failed_ = !out_.write_all(buf_.data(), used_);
  used_ = 0;
  return !failed_;
}

namespace {

// The characters of whole groups are made a slice at a time, then broken
// into lines; the output is written only in whole buffers (and at the end).
constexpr size_t slice_groups = 1 << 12;

// The n bytes of one read.  chars holds the characters of a slice.
void encode_bytes(Encoder& enc, const uint8_t* p, size_t n, ByteBuffer& chars) {
  enc.sums.n += static_cast<uint32_t>(n);
  // A group begun in the last read is finished byte by byte.
  while (n > 0 && enc.group_count != 0) {
    enc.encode_byte(*p++);
    --n;
  }
  size_t groups = n / 4;
  checksum_bytes(enc.sums, p, 4 * groups);
  while (groups > 0) {
    size_t slice = std::min(groups, slice_groups);
    enc.put_chars(chars.data(), encode_groups(p, slice, chars.data()));
    p += 4 * slice;
    n -= 4 * slice;
    groups -= slice;
  }
  while (n > 0) {
    enc.encode_byte(*p++);
    --n;
  }
}

// The last group filled with zeros, then the trailer line.
void put_trailer(Encoder& enc) {
  while (enc.group_count != 0) enc.encode_byte(0);
  // N is printed unsigned: the same digits as a signed print below 2^31,
  // and still readable back above it.
  char trailer[128];
  std::snprintf(trailer, sizeof trailer,
                "\r\nxbtoa End N %" PRIu32 " %" PRIx32 " E %" PRIx32 " S %" PRIx32 " R %" PRIx32 "\r\n\n", enc.sums.n,
                enc.sums.n, enc.sums.e, enc.sums.s, enc.sums.r);
  enc.put_text(trailer);
}

}  // namespace

EncodeOutcome encode_stream(ByteSource& in, ByteSink& out, std::string_view header_name, uint64_t max_size) {
  Encoder enc(out);
  // Stops with what is buffered written out, unless a write failed first.
  auto stop = [&](EncodeStatus status) {
    return EncodeOutcome{enc.flush() ? status : EncodeStatus::write_error, enc.sums};
  };
  enc.put_text("xbtoa Begin ");
  enc.put_text(header_name);
  enc.put_text("\r\n");

  ByteReader reader(in);
  ByteBuffer chars(5 * slice_groups + group_encoding_slack);
  uint64_t total = 0;  // N in full, which the trailer's 32 bits must hold
  while (reader.fill()) {
    size_t got = reader.available();
    total += got;
    if (total > max_size) return stop(EncodeStatus::too_large);
    encode_bytes(enc, reader.data(), got, chars);
    reader.skip(got);
    if (enc.write_failed()) return stop(EncodeStatus::write_error);
  }
  if (reader.read_error()) return stop(EncodeStatus::read_error);
  put_trailer(enc);
  return stop(EncodeStatus::ok);
}

}  // namespace coder
