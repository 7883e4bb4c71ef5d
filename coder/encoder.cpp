#include "encoder.h"

#include <cinttypes>
#include <cstdio>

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

void Encoder::put_text(std::string_view text) {
  for (char ch : text) raw(ch);
}

bool Encoder::flush() {
  if (used_ > 0 && !failed_) failed_ = !out_.write_all(buf_.data(), used_);
  used_ = 0;
  return !failed_;
}

EncodeOutcome encode_stream(ByteSource& in, ByteSink& out, std::string_view header_name) {
  Encoder enc(out);
  EncodeOutcome outcome;
  enc.put_text("xbtoa Begin ");
  enc.put_text(header_name);
  enc.put_text("\r\n");

  std::vector<uint8_t> chunk(1 << 16);
  for (;;) {
    long got = in.read_some(chunk.data(), chunk.size());
    if (got < 0) {
      outcome.status = enc.flush() ? EncodeStatus::read_error : EncodeStatus::write_error;
      outcome.sums = enc.sums;
      return outcome;
    }
    if (got == 0) break;
    for (long i = 0; i < got; ++i) {
      enc.encode_byte(chunk[i]);
      ++enc.sums.n;
    }
    if (!enc.flush()) {
      outcome.status = EncodeStatus::write_error;
      outcome.sums = enc.sums;
      return outcome;
    }
  }
  while (enc.group_count != 0) enc.encode_byte(0);

  // N is printed unsigned: the same digits as a signed print below 2^31,
  // and still readable back above it.
  char trailer[128];
  std::snprintf(trailer, sizeof trailer,
                "\r\nxbtoa End N %" PRIu32 " %" PRIx32 " E %" PRIx32 " S %" PRIx32 " R %" PRIx32 "\r\n\n",
                enc.sums.n, enc.sums.n, enc.sums.e, enc.sums.s, enc.sums.r);
  enc.put_text(trailer);
  outcome.sums = enc.sums;
  outcome.status = enc.flush() ? EncodeStatus::ok : EncodeStatus::write_error;
  return outcome;
}
