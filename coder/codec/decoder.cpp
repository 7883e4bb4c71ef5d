#include "codec/decoder.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>

#include "codec/digit_words.h"
#include "codec/group_decoding.h"

namespace coder {

namespace {

// The word that opens a header, after its "x".
constexpr std::string_view begin_word = "btoa Begin";

bool is_space(int c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

void skip_spaces(ByteReader& in) {
  while (is_space(in.peek())) in.get();
}

int hex_value(int c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// A number as formatted input reads it: leading white space, an optional
// sign, then digits (for base 16 an optional 0x).  Too large a value sticks
// at the largest one instead of wrapping.
bool read_number(ByteReader& in, int base, bool& negative, uint64_t& value) {
  skip_spaces(in);
  negative = false;
  if (in.peek() == '+' || in.peek() == '-') negative = in.get() == '-';
  value = 0;
  bool digits = false;
  if (base == 16 && in.peek() == '0') {
    in.get();
    digits = true;
    if (in.peek() == 'x' || in.peek() == 'X') in.get();
  }
  for (;;) {
    int d = base == 16 ? hex_value(in.peek()) : (in.peek() >= '0' && in.peek() <= '9' ? in.peek() - '0' : -1);
    if (d < 0) break;
    in.get();
    digits = true;
    if (value > (UINT64_MAX - static_cast<unsigned>(d)) / static_cast<unsigned>(base)) value = UINT64_MAX;
    else value = value * base + d;
  }
  return digits;
}

}  // namespace

std::optional<std::string> scan_header(ByteReader& in) {
  for (;;) {
    int c = in.get();
    if (c == ByteReader::end) return std::nullopt;
    if (c != 'x') continue;
    std::string rest;
    while (rest.size() < 99) {
      int b = in.get();
      if (b == ByteReader::end) break;
      rest.push_back(static_cast<char>(b));
      if (b == '\n') break;
    }
    if (rest.empty()) return std::nullopt;
    if (rest.compare(0, begin_word.size(), begin_word) == 0) return rest;
  }
}

std::string_view header_name(std::string_view header_text) {
  std::string_view rest = header_text.substr(std::min(begin_word.size(), header_text.size()));
  size_t start = 0;
  while (start < rest.size() && is_space(static_cast<unsigned char>(rest[start]))) ++start;
  size_t stop = start;
  while (stop < rest.size() && !is_space(static_cast<unsigned char>(rest[stop]))) ++stop;
  return rest.substr(start, stop - start);
}

std::optional<Trailer> read_trailer(ByteReader& in) {
  // The pattern "btoa End N %ld %lx E %lx S %lx R %lx\n", matched as
  // formatted input matches it: a blank stands for any run of white space.
  static constexpr std::string_view pattern = "btoa End N # # E # S # R #";
  Trailer t;
  int number = 0;
  for (char p : pattern) {
    if (p == ' ') {
      skip_spaces(in);
    } else if (p == '#') {
      bool negative;
      uint64_t value;
      if (!read_number(in, number == 0 ? 10 : 16, negative, value)) return std::nullopt;
      switch (number++) {
        case 0: {
          int64_t v = value > static_cast<uint64_t>(INT64_MAX) ? INT64_MAX : static_cast<int64_t>(value);
          t.count_decimal = negative ? -v : v;
          break;
        }
        case 1: t.count_hex = negative ? 0 - value : value; break;
        case 2: t.e = negative ? 0 - value : value; break;
        case 3: t.s = negative ? 0 - value : value; break;
        case 4: t.r = negative ? 0 - value : value; break;
      }
    } else {
      if (in.peek() != static_cast<unsigned char>(p)) return std::nullopt;
      in.get();
    }
  }
  return t;
}

std::optional<unsigned> filling_bytes(const Trailer& t, uint64_t bytes_decoded) {
  // An encoder counts in 32 bits and prints the count signed or unsigned in
  // decimal, unsigned in hexadecimal: anything outside that no encoder
  // wrote.  Inside it the counts are compared modulo 2^32, as written.
  if (t.count_decimal < INT32_MIN || t.count_decimal > static_cast<int64_t>(UINT32_MAX)) return std::nullopt;
  if (t.count_hex > UINT32_MAX) return std::nullopt;
  uint32_t n = static_cast<uint32_t>(t.count_hex);
  if (static_cast<uint32_t>(t.count_decimal) != n) return std::nullopt;
  // The count must also fit the data: the filling is 0 to 3 bytes of the
  // last group.  A count that does not is a count that differs.
  uint32_t filling = static_cast<uint32_t>(bytes_decoded) - n;
  if (filling > 3 || filling > bytes_decoded) return std::nullopt;
  return filling;
}

void Decoder::output_byte(uint8_t b) {
  if (used_ == buf_.size()) spill();
  buf_[used_++] = b;
  ++decoded_;
}

const Checksums& Decoder::checksums() {
  checksum_bytes(sums_, buf_.data() + summed_, used_ - summed_);
  summed_ = used_;
  return sums_;
}

bool Decoder::write(size_t n) {
  if (failed_) return false;
  failed_ = !out_.write_all(buf_.data(), n);
  given_ += n;
  return !failed_;
}

void Decoder::spill() {
  checksums();
  size_t keep = 4;
  write(used_ - keep);
  std::memmove(buf_.data(), buf_.data() + used_ - keep, keep);
  used_ = summed_ = keep;
}

bool Decoder::finish_output(size_t drop) {
  if (drop > used_) drop = used_;
  if (used_ - drop > 0) write(used_ - drop);
  used_ = summed_ = 0;
  return !failed_;
}

bool Decoder::ends_in_zeros(size_t n) const {
  // The newest 4 bytes are always still held in the buffer.
  for (size_t i = used_ - std::min(n, used_); i < used_; ++i)
    if (buf_[i] != 0) return false;
  return true;
}

bool Decoder::may_tell() {
  // Writing at once, a run stops at the end of the read in which a write
  // failed, and tells no fault past it: so a fault is told unless a write
  // given before this read failed.  (A sink that writes at once has told
  // its failures already and answers settle at once.)
  if (out_.settle(given_at_read_)) return true;
  failed_ = true;
  return false;
}

void Decoder::decode_char(uint8_t ch) {
  if (ch == 'z') {
    if (group_count == 0) {
      for (int i = 0; i < 4; ++i) output_byte(0);
    } else if (may_tell()) {
      events_.z_inside_group();
    }
    return;
  }
  if (ch >= '!' && ch <= 'u') {
    uint32_t d = ch - 33u;
    if (group_count == 0) {
      group_word = d;
      group_count = 1;
    } else if (group_count < 4) {
      group_word = group_word * 85u + d;
      ++group_count;
    } else {
      group_word = group_word * 85u + d;
      output_byte(static_cast<uint8_t>(group_word >> 24));
      output_byte(static_cast<uint8_t>(group_word >> 16));
      output_byte(static_cast<uint8_t>(group_word >> 8));
      output_byte(static_cast<uint8_t>(group_word));
      group_word = 0;
      group_count = 0;
    }
    return;
  }
  if (may_tell()) events_.out_of_range(ch);
}

size_t Decoder::decode_groups(const uint8_t* p, size_t n, size_t i) {
  using namespace digit_words;
  uint8_t* base = buf_.data();
  uint8_t* o = base + used_;
  uint8_t* const last = base + buf_.size() - 4;
  auto account = [&] {
    decoded_ += static_cast<size_t>(o - base) - used_;
    used_ = static_cast<size_t>(o - base);
  };
  while (i + 8 <= n) {
    if (o > last) {
      account();
      spill();
      o = base + used_;
    }
    // Room for this many more groups in the buffer.
    size_t room = static_cast<size_t>(last - o) / 4 + 1;
    uint64_t x = load_le(p + i);
    uint32_t w;
    if (five_digits(x)) {
      if (room > 1 && i + 13 <= n && five_digits(load_le(p + i + 5))) {
        // A run of whole groups, as many as stand there and the buffer has
        // room for.
        size_t groups = decode_digit_groups(p + i, std::min((n - i) / 5, room), o);
        o += 4 * groups;
        i += 5 * groups;
        continue;
      }
      w = group_value(x);
      i += 5;
    } else if ((x & 0xff) == 'z' && room > 16 && i + 24 <= n) {
      // Zero groups and single groups, as in a file of mostly zeros: each
      // step takes a run of "z" (none or up to 16) and the group after it,
      // with no guess which of the two comes next, while the buffer and
      // the input leave room for the longest step.
      do {
        int zs = leading_zs_16(p + i);
        std::memset(o, 0, 64);  // whole, which is quicker; the rest is overwritten
        o += 4 * zs;
        i += static_cast<size_t>(zs);
        room -= static_cast<size_t>(zs);
        if (zs == 16) continue;
        x = load_le(p + i);
        if (!five_digits(x)) {
          // A line end between groups is passed over here (one a line,
          // which would end the step loop each time); one inside a group,
          // or a fault, goes to the ways below.
          if ((x & 0xffff) != 0x0a0d) break;
          i += 2;
          continue;
        }
        store_be32(o, group_value(x));
        o += 4;
        i += 5;
        --room;
      } while (room > 16 && i + 24 <= n);
      continue;
    } else if (int zs = leading_zs(x)) {
      // Zero groups near the end of the input or the buffer.
      size_t k = std::min(static_cast<size_t>(zs), room);
      std::memset(o, 0, 4 * k);
      o += 4 * k;
      i += k;
      continue;
    } else {
      // A line end before, inside or after the group's digits.
      int at = first_line_end(x);
      if (at > 4) break;
      uint64_t byte_at = x >> (8 * at);
      int skip = (byte_at & 0xffff) == 0x0a0d ? 2 : (byte_at & 0xff) == '\n' ? 1 : 0;
      if (skip == 0) break;
      uint64_t before = (uint64_t{1} << (8 * at)) - 1;
      uint64_t joined = (x & before) | ((x >> (8 * skip)) & ~before);
      if (!five_digits(joined)) {
        if (at != 0) break;
        i += static_cast<size_t>(skip);
        continue;
      }
      w = group_value(joined);
      i += static_cast<size_t>(5 + skip);
    }
    store_be32(o, w);
    o += 4;
  }
  account();
  return i;
}

size_t Decoder::decode_chars(const uint8_t* p, size_t n, bool& at_x) {
  at_x = false;
  size_t i = 0;
  while (i < n) {
    // Between groups, whole groups go at once; anything else takes the
    // character path below, so that every fault is reported just as that
    // path reports it.
    if (group_count == 0) {
      i = decode_groups(p, n, i);
      if (i >= n) break;
    }
    uint8_t c = p[i++];
    if (c == '\r' || c == '\n') continue;
    if (c == 'x') {
      at_x = true;
      break;
    }
    decode_char(c);
  }
  return i;
}

DecodeOutcome decode_stream(ByteReader& in, ByteSink& out, DecodeEvents& events) {
  Decoder dec(out, events);
  DecodeOutcome outcome;
  bool at_x = false;
  while (!at_x && !dec.write_failed() && in.fill()) {
    dec.begin_read();
    in.skip(dec.decode_chars(in.data(), in.available(), at_x));
  }
  outcome.computed = dec.checksums();
  outcome.bytes_decoded = dec.decoded();

  if (!dec.write_failed() && in.read_error()) {
    dec.finish_output(0);
    outcome.status = dec.write_failed() ? DecodeStatus::write_error : DecodeStatus::read_error;
    outcome.bytes_kept = dec.decoded();
    return outcome;
  }
  if (at_x) outcome.trailer = read_trailer(in);
  size_t drop = 0;
  if (!outcome.trailer) {
    outcome.status = in.read_error() ? DecodeStatus::read_error : DecodeStatus::trailer_failure;
  } else {
    const Trailer& t = *outcome.trailer;
    std::optional<unsigned> filling = filling_bytes(t, dec.decoded());
    // What the count cuts off must be filling, which is zero: a count
    // lowered over real bytes is a count that differs.
    if (filling && !dec.ends_in_zeros(*filling)) filling.reset();
    if (filling && t.e == outcome.computed.e && t.s == outcome.computed.s && t.r == outcome.computed.r) {
      outcome.status = DecodeStatus::good;
      drop = *filling;
    } else {
      outcome.status = DecodeStatus::checksum_bad;
    }
  }
  if (!dec.finish_output(drop)) {
    outcome.status = DecodeStatus::write_error;
  }
  outcome.bytes_kept = dec.decoded() - drop;
  return outcome;
}

}  // namespace coder
