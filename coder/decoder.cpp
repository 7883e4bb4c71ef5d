#include "decoder.h"

#include <cstring>

namespace {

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
    if (value > (UINT64_MAX - static_cast<unsigned>(d)) / static_cast<unsigned>(base))
      value = UINT64_MAX;
    else
      value = value * base + d;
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
    if (rest.compare(0, 10, "btoa Begin") == 0) return rest;
  }
}

std::string output_name_from_header(std::string_view header_text) {
  std::string_view rest = header_text.substr(std::min<size_t>(10, header_text.size()));
  size_t start = 0;
  while (start < rest.size() && is_space(static_cast<unsigned char>(rest[start]))) ++start;
  size_t stop = start;
  while (stop < rest.size() && !is_space(static_cast<unsigned char>(rest[stop]))) ++stop;
  std::string_view word = rest.substr(start, stop - start);
  size_t cut = word.find_last_of(":\\/");
  if (cut != std::string_view::npos) word.remove_prefix(cut + 1);
  return std::string(word.substr(0, max_file_name));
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

void Decoder::output_byte(uint8_t b) {
  checksum_byte(sums, b);
  buf_[used_++] = b;
  ++decoded_;
  if (used_ == buf_.size()) spill();
}

void Decoder::spill() {
  size_t keep = 4;
  if (!failed_ && !out_.write_all(buf_.data(), used_ - keep)) failed_ = true;
  std::memmove(buf_.data(), buf_.data() + used_ - keep, keep);
  used_ = keep;
}

bool Decoder::finish_output(size_t drop) {
  if (drop > used_) drop = used_;
  if (!failed_ && used_ - drop > 0 && !out_.write_all(buf_.data(), used_ - drop)) failed_ = true;
  used_ = 0;
  return !failed_;
}

void Decoder::decode_char(uint8_t ch) {
  if (ch == 'z') {
    if (group_count == 0) {
      for (int i = 0; i < 4; ++i) output_byte(0);
    } else {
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
  events_.out_of_range(ch);
}

DecodeOutcome decode_stream(ByteReader& in, ByteSink& out, DecodeEvents& events) {
  Decoder dec(out, events);
  DecodeOutcome outcome;
  bool at_x = false;
  while (!at_x && !dec.write_failed() && in.fill()) {
    const uint8_t* p = in.data();
    size_t n = in.available();
    size_t i = 0;
    for (; i < n; ++i) {
      uint8_t c = p[i];
      if (c == '\r' || c == '\n') continue;
      if (c == 'x') {
        at_x = true;
        ++i;
        break;
      }
      dec.decode_char(c);
    }
    in.skip(i);
  }
  outcome.computed = dec.sums;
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
    bool agree = t.count_decimal >= 0 && static_cast<uint64_t>(t.count_decimal) == t.count_hex &&
                 t.e == dec.sums.e && t.s == dec.sums.s && t.r == dec.sums.r;
    // The count must also fit the data: the filling is 0 to 3 bytes of the
    // last group.  A count that does not is a count that differs.
    uint64_t n = t.count_hex;
    if (agree && n <= dec.decoded() && dec.decoded() - n <= 3) {
      outcome.status = DecodeStatus::good;
      drop = static_cast<size_t>(dec.decoded() - n);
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
