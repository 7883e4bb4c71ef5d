#include <gtest/gtest.h>

#include <random>

#include "codec/decoder.h"
#include "codec/encoder.h"
#include "coder/testing/memory_streams.h"

namespace coder {

namespace {

struct NoEvents : DecodeEvents {
  int count = 0;
  void z_inside_group() override { ++count; }
  void out_of_range(uint8_t) override { ++count; }
};

// Random contents with runs of zeros (so "z" groups and their neighbours
// appear), every length from 0 to 300 and a spread of longer ones.
TEST(CodecRoundTrip, RandomFilesComeBackExactly) {
  std::mt19937 rng(20261222);
  std::vector<size_t> lengths;
  for (size_t n = 0; n <= 300; ++n) lengths.push_back(n);
  for (int i = 0; i < 120; ++i) lengths.push_back(301 + rng() % 4000);
  for (size_t n : lengths) {
    std::string bytes(n, '\0');
    bool zeros = false;
    for (size_t i = 0; i < n; ++i) {
      if (rng() % 16 == 0) zeros = !zeros;
      bytes[i] = zeros ? '\0' : static_cast<char>(rng());
    }
    MemorySource in(bytes);
    MemorySink text;
    EncodeOutcome enc = encode_stream(in, text, "R.BIN");
    ASSERT_EQ(enc.status, EncodeStatus::ok);
    ASSERT_EQ(enc.sums.n, n);

    MemorySource src(text.bytes(), 1 + rng() % 200);
    ByteReader reader(src);
    ASSERT_TRUE(scan_header(reader));
    MemorySink out;
    NoEvents events;
    DecodeOutcome dec = decode_stream(reader, out, events);
    ASSERT_EQ(dec.status, DecodeStatus::good) << "length " << n;
    ASSERT_EQ(events.count, 0);
    ASSERT_EQ(out.bytes(), bytes) << "length " << n;
  }
}

}  // namespace

}  // namespace coder
