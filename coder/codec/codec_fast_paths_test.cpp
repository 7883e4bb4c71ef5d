// The codec's whole-group and many-byte paths, vector and portable, against
// its byte-at-a-time path.  Reads of one byte keep encode_stream and
// decode_stream on the byte-at-a-time path, so the same functions, read in
// other pieces, must give the same bytes, checksums, verdicts and reported
// faults.
#include <gtest/gtest.h>

#include <optional>
#include <random>
#include <string>
#include <vector>

#include "codec/decoder.h"
#include "codec/encoder.h"
#include "codec/vector_support.h"
#include "coder/testing/memory_streams.h"

namespace coder {

namespace {

struct Encoded {
  EncodeStatus status;
  Checksums sums;
  std::string text;
};

Encoded encode(const std::string& bytes, size_t chunk, const std::string& name = "F.BIN") {
  MemorySource in(bytes, chunk);
  MemorySink out;
  EncodeOutcome o = encode_stream(in, out, name);
  return {o.status, o.sums, out.bytes()};
}

// Random bytes with runs of zeros and of 0xff, so that zero groups, groups
// at 2^31 and above, and their neighbours all occur.
std::string mixed_bytes(std::mt19937& rng, size_t n) {
  std::string bytes(n, '\0');
  int mode = 0;
  for (size_t i = 0; i < n; ++i) {
    if (rng() % 24 == 0) mode = static_cast<int>(rng() % 3);
    bytes[i] = mode == 0 ? static_cast<char>(rng()) : mode == 1 ? '\0' : '\xff';
  }
  return bytes;
}

// Seven groups in eight zero, at random: runs of "z" between single groups.
std::string mostly_zero_bytes(std::mt19937& rng, size_t n) {
  std::string bytes(n, '\0');
  for (size_t g = 0; g < n; g += 4)
    if (rng() % 8 == 0)
      for (size_t i = g; i < std::min(n, g + 4); ++i) bytes[i] = static_cast<char>(rng());
  return bytes;
}

TEST(CodecFastPaths, EncodingEveryLengthMatchesByteAtATime) {
  std::mt19937 rng(1222);
  for (size_t n = 0; n <= 3000; ++n) {
    std::string bytes = mixed_bytes(rng, n);
    Encoded simple = encode(bytes, 1);
    for (size_t chunk : {size_t{1} << 20, size_t{4097}, size_t{7}}) {
      Encoded fast = encode(bytes, chunk);
      ASSERT_EQ(fast.text, simple.text) << "length " << n << " chunk " << chunk;
      ASSERT_EQ(fast.sums.r, simple.sums.r);
    }
  }
}

TEST(CodecFastPaths, EncodingLargeAndZeroFilesMatchesByteAtATime) {
  std::mt19937 rng(99);
  std::string random(700001, '\0');
  for (char& c : random) c = static_cast<char>(rng());
  // 312 zero bytes make exactly one line of "z": lines end on group ends.
  for (const std::string& bytes : {random, std::string(312 * 1000, '\0'), std::string(312 * 1000 + 3, '\0')}) {
    Encoded simple = encode(bytes, 1);
    Encoded fast = encode(bytes, size_t{1} << 20);
    ASSERT_EQ(fast.text, simple.text) << bytes.size();
  }
}

// The header's length sets where the line ends fall against the ends of
// the encoder's buffer: under a name of 2 or 18 characters a line end comes
// right at the end of the third or the first.
TEST(CodecFastPaths, EncodingUnderNamesOfAnyLengthMatchesByteAtATime) {
  std::mt19937 rng(5);
  std::string bytes = mixed_bytes(rng, 4 * (1 << 17) * 4 / 5);  // output past four buffers
  for (size_t length : {1, 2, 17, 18, 25}) {
    std::string name(length, 'N');
    Encoded simple = encode(bytes, 1, name);
    Encoded fast = encode(bytes, size_t{1} << 20, name);
    ASSERT_EQ(fast.text, simple.text) << "name of " << length;
  }
}

struct Events : DecodeEvents {
  std::string seen;
  void z_inside_group() override { seen += "z;"; }
  void out_of_range(uint8_t byte) override { seen += std::to_string(byte) + ";"; }
};

struct FastDecoded {
  bool header = false;
  DecodeStatus status = DecodeStatus::trailer_failure;
  Checksums computed;
  uint64_t bytes_decoded = 0, bytes_kept = 0;
  std::string output, events;
};

FastDecoded fast_decode(const std::string& text, size_t chunk) {
  FastDecoded d;
  MemorySource src(text, chunk);
  ByteReader in(src);
  if (!scan_header(in)) return d;
  d.header = true;
  MemorySink out;
  Events events;
  DecodeOutcome o = decode_stream(in, out, events);
  d.status = o.status;
  d.computed = o.computed;
  d.bytes_decoded = o.bytes_decoded;
  d.bytes_kept = o.bytes_kept;
  d.output = out.bytes();
  d.events = events.seen;
  return d;
}

void expect_same_decoding_as(const FastDecoded& simple, const std::string& text, const std::string& what) {
  for (size_t chunk : {size_t{1} << 20, size_t{4099}, size_t{13}}) {
    FastDecoded fast = fast_decode(text, chunk);
    ASSERT_EQ(fast.header, simple.header) << what;
    ASSERT_EQ(fast.status, simple.status) << what << " chunk " << chunk;
    ASSERT_EQ(fast.computed.e, simple.computed.e) << what;
    ASSERT_EQ(fast.computed.s, simple.computed.s) << what;
    ASSERT_EQ(fast.computed.r, simple.computed.r) << what;
    ASSERT_EQ(fast.bytes_decoded, simple.bytes_decoded) << what;
    ASSERT_EQ(fast.bytes_kept, simple.bytes_kept) << what;
    ASSERT_EQ(fast.output, simple.output) << what << " chunk " << chunk;
    ASSERT_EQ(fast.events, simple.events) << what << " chunk " << chunk;
  }
}

// Both ways the fast paths can go, the vector forms (where the processor
// has them) and the portable ones, each against the character path.
void expect_same_decoding(const std::string& text, const std::string& what) {
  FastDecoded simple = fast_decode(text, 1);
  for (bool portable : {false, true}) {
    std::optional<PortableCodecOnly> only;
    if (portable) only.emplace();
    expect_same_decoding_as(simple, text, what + (portable ? " (portable)" : ""));
  }
}

TEST(CodecFastPaths, DecodingGoodFilesMatchesByteAtATime) {
  std::mt19937 rng(4);
  for (size_t n = 0; n <= 1200; ++n) {
    std::string text = encode(mixed_bytes(rng, n), size_t{1} << 20).text;
    FastDecoded simple = fast_decode(text, 1);
    ASSERT_EQ(simple.status, DecodeStatus::good) << n;
    expect_same_decoding(text, "length " + std::to_string(n));
  }
  // Larger than the decoder's buffer, so that the held-back bytes cross it.
  expect_same_decoding(encode(mixed_bytes(rng, 900001), size_t{1} << 20).text, "large");
  expect_same_decoding(encode(mostly_zero_bytes(rng, 900001), size_t{1} << 20).text, "large, mostly zero");
}

// The buffer fills on whole groups taken at once, and then a group made a
// character at a time (one broken by a line end) must still find room.
TEST(CodecFastPaths, DecodingFillsTheBufferAcrossBothPaths) {
  for (size_t groups : {Decoder::buffer_size / 4 - 1, Decoder::buffer_size / 4, Decoder::buffer_size / 4 + 1}) {
    std::string text = "xbtoa Begin F\r\n";
    for (size_t g = 0; g < groups; ++g) text += "s8W-!";
    text += "@:\nE^Hz@\r\n:E^H\r\nxbtoa End N 1 1 E 0 S 0 R 0\r\n";
    expect_same_decoding(text, "groups " + std::to_string(groups));
  }
}

// Encoded text with faults put in: bytes out of range (blank, tab, Ctrl-Z,
// "v", "y", bytes above 127), "z" inside groups, lone CR or LF, lines
// re-broken at other lengths, an early "x", and a cut.
TEST(CodecFastPaths, DecodingDamagedTextMatchesByteAtATime) {
  std::mt19937 rng(8);
  const char faults[] = {' ', '\t', '\x1a', 'v', 'y', 'z', '\r', '\n', '\x80', '\xf5', '{', '~'};
  for (int round = 0; round < 600; ++round) {
    size_t n = rng() % 2000;
    std::string text = encode(round % 8 < 4 ? mixed_bytes(rng, n) : mostly_zero_bytes(rng, n), size_t{1} << 20).text;
    size_t data = text.find('\n') + 1, trailer = text.rfind("xbtoa End");
    std::string body = text.substr(data, trailer - data);
    int kind = round % 4;
    if (kind == 0 || kind == 3) {
      for (int k = static_cast<int>(rng() % 6); k >= 0 && !body.empty(); --k)
        body.insert(rng() % body.size(), 1, faults[rng() % sizeof faults]);
    } else if (kind == 1) {
      std::string chars;
      for (char c : body)
        if (c != '\r' && c != '\n') chars += c;
      size_t width = 1 + rng() % 90;
      body.clear();
      for (size_t i = 0; i < chars.size(); i += width) body += chars.substr(i, width) + (rng() % 2 ? "\n" : "\r\n");
    } else if (!body.empty()) {
      body.insert(rng() % body.size(), "x");
    }
    std::string damaged = text.substr(0, data) + body + text.substr(trailer);
    if (kind == 3) damaged.resize(data + rng() % (damaged.size() - data + 1));
    expect_same_decoding(damaged, "round " + std::to_string(round));
  }
}

}  // namespace

}  // namespace coder
