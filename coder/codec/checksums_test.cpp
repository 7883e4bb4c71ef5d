#include "codec/checksums.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "codec/vector_support.h"

namespace coder {

namespace {

Checksums by_bytes(Checksums sums, const std::vector<uint8_t>& bytes) {
  for (uint8_t c : bytes) checksum_byte(sums, c);
  return sums;
}

using Way = void (*)(Checksums&, const uint8_t*, size_t);

std::vector<std::pair<const char*, Way>> ways() {
  std::vector<std::pair<const char*, Way>> w{{"chosen", checksum_bytes}, {"portable", checksum_bytes_portable}};
#if TEXTCODER_AVX2
  if (vector_codec_available()) w.push_back({"avx2", checksum_bytes_avx2});
  if (wide_vector_codec_available()) w.push_back({"avx512", checksum_bytes_avx512});
#endif
  return w;
}

void expect_same(const Checksums& want, const Checksums& got, const char* way, size_t n, uint32_t r0) {
  EXPECT_EQ(got.e, want.e) << way << " n=" << n << " r0=" << std::hex << r0;
  EXPECT_EQ(got.s, want.s) << way << " n=" << n << " r0=" << std::hex << r0;
  EXPECT_EQ(got.r, want.r) << way << " n=" << n << " r0=" << std::hex << r0;
  EXPECT_EQ(got.n, want.n) << way;
}

// Starting values where R's rotation carries or lands on all ones, S about
// to wrap, and byte patterns from all zeros to all ones.
TEST(ChecksumBytes, AgreeWithTheByteRule) {
  std::mt19937 rng(7);
  const uint32_t starts[] = {0,           1,           255,         4095,        0x7fffff80u, 0x7fffffffu,
                             0x80000000u, 0xffffff00u, 0xffffff80u, 0xfffffffeu, 0xffffffffu, 0x12345678u};
  for (int pattern = 0; pattern < 4; ++pattern) {
    for (size_t n : {0, 1, 3, 4, 31, 32, 33, 64, 100, 257, 5000}) {
      std::vector<uint8_t> bytes(n);
      for (uint8_t& b : bytes)
        b = pattern == 0   ? 0
            : pattern == 1 ? 0xff
            : pattern == 2 ? static_cast<uint8_t>(rng())
                           : (rng() % 8 ? 0 : 0xff);
      for (uint32_t r0 : starts) {
        Checksums start;
        start.n = 9;
        start.e = 0x5a;
        start.s = 0xfffffff0u;
        start.r = r0;
        Checksums want = by_bytes(start, bytes);
        for (auto [name, way] : ways()) {
          Checksums got = start;
          way(got, bytes.data(), bytes.size());
          expect_same(want, got, name, n, r0);
        }
      }
    }
  }
}

// R near the values whose rotation carries out of bit 31 when a byte is
// added, at every place in a group; the fixture counts that such carries
// really happen.
TEST(ChecksumBytes, RotationCarriesInsideAGroupAreExact) {
  std::mt19937 rng(11);
  int carries = 0;
  for (int round = 0; round < 4000; ++round) {
    uint32_t r0 = (round % 2 ? 0xffffff00u : 0x7fffff00u) | (rng() & 0xff);
    std::vector<uint8_t> bytes(32 + rng() % 40);
    for (uint8_t& b : bytes) b = rng() % 3 ? static_cast<uint8_t>(rng()) : 0xff;
    Checksums start;
    start.r = r0;
    uint32_t r = r0;
    for (uint8_t c : bytes) {
      uint32_t rotated = (r << 1) | (r >> 31);
      if (static_cast<uint32_t>(rotated + c) < rotated) ++carries;
      r = rotated + c;
    }
    Checksums want = by_bytes(start, bytes);
    for (auto [name, way] : ways()) {
      Checksums got = start;
      way(got, bytes.data(), bytes.size());
      ASSERT_EQ(got.r, want.r) << name << " r0=" << std::hex << r0;
    }
  }
  EXPECT_GT(carries, 1000);
}

// A carry at each place of the first runs of 16 (each checked from the R it
// starts with): R is chosen at that place so that the next byte carries,
// and the R before it is worked back byte by byte.  Zeros after R 0 leave
// it 0, which the checks cannot tell from a carry.
TEST(ChecksumBytes, ACarryAtEveryPlaceIsExact) {
  std::mt19937 rng(13);
  for (size_t at = 0; at < 260; ++at) {
    std::vector<uint8_t> bytes(at + 1 + rng() % 160);
    for (uint8_t& b : bytes) b = static_cast<uint8_t>(rng());
    bytes[at] = 0xff;
    uint32_t r = 0xffffffc0u | (rng() & 0x3f);  // turned, it carries when 0xff is added
    for (size_t i = at; i-- > 0;) {
      uint32_t rotated = r - bytes[i];
      r = (rotated >> 1) | (rotated << 31);
    }
    Checksums start;
    start.r = r;
    Checksums want = by_bytes(start, bytes);
    for (auto [name, way] : ways()) {
      Checksums got = start;
      way(got, bytes.data(), bytes.size());
      ASSERT_EQ(got.r, want.r) << name << " carry at " << at;
    }
  }
  std::vector<uint8_t> zeros_then_bytes(1000, 0);
  zeros_then_bytes.push_back(1);
  for (auto [name, way] : ways()) {
    Checksums got;
    way(got, zeros_then_bytes.data(), zeros_then_bytes.size());
    EXPECT_EQ(got.r, 1u) << name;
  }
}

}  // namespace

}  // namespace coder
