#include "codec/checksums.h"

#include <bit>
#include <cstring>

#include "codec/rotating_sum.h"
#include "codec/vector_support.h"

namespace coder {

namespace {

inline uint64_t load_le64(const uint8_t* p) {
  uint64_t x;
  std::memcpy(&x, p, 8);
  if constexpr (std::endian::native == std::endian::big) x = __builtin_bswap64(x);
  return x;
}

constexpr uint64_t even_bytes = 0x00ff00ff00ff00ffu;

// c0 2^7 + c1 2^6 + ... + c7 of eight bytes (the first one lowest in x): the
// pairs 2 c0 + c1 ... in 16-bit lanes, then one multiplication gathers them
// with weights 64, 16, 4, 1 into the top lane, below which nothing carries.
inline uint32_t weighted_8(uint64_t even, uint64_t odd) {
  uint64_t pairs = 2 * even + odd;
  return static_cast<uint32_t>((pairs * 0x0040001000040001u) >> 48);
}

}  // namespace

// Sixteen bytes a step, in 64-bit words: E by exclusive or, S by sums in
// 16-bit lanes, R as rotating_sum.h tells.
void checksum_bytes_portable(Checksums& sums, const uint8_t* p, size_t n) {
  uint64_t ex = 0, bytes = 0;
  uint32_t r = sums.r;
  size_t i = 0;
  while (i + 16 <= n) {
    // The lanes of `lanes` take at most 1020 a step: fold them every 64.
    uint64_t lanes = 0;
    for (int step = 0; step < 64 && i + 16 <= n; ++step, i += 16) {
      uint64_t x0 = load_le64(p + i), x1 = load_le64(p + i + 8);
      ex ^= x0 ^ x1;
      uint64_t e0 = x0 & even_bytes, o0 = (x0 >> 8) & even_bytes;
      uint64_t e1 = x1 & even_bytes, o1 = (x1 >> 8) & even_bytes;
      lanes += e0 + o0 + e1 + o1;
      r = rotate_add_16(r, (weighted_8(e0, o0) << 8) + weighted_8(e1, o1), p + i);
    }
    lanes = (lanes & 0x0000ffff0000ffffu) + ((lanes >> 16) & 0x0000ffff0000ffffu);
    bytes += (lanes & 0xffffffffu) + (lanes >> 32);
  }
  ex ^= ex >> 32;
  ex ^= ex >> 16;
  ex ^= ex >> 8;
  Checksums rest;
  rest.r = r;
  for (; i < n; ++i) checksum_byte(rest, p[i]);
  sums.e ^= static_cast<uint32_t>(ex & 0xff) ^ rest.e;
  sums.s += static_cast<uint32_t>(bytes) + static_cast<uint32_t>(n - n % 16) + rest.s;
  sums.r = rest.r;
}

void checksum_bytes(Checksums& sums, const uint8_t* p, size_t n) {
#if TEXTCODER_AVX2
  if (wide_vector_codec_available()) {
    checksum_bytes_avx512(sums, p, n);
    return;
  }
  if (vector_codec_available()) {
    checksum_bytes_avx2(sums, p, n);
    return;
  }
#endif
  checksum_bytes_portable(sums, p, n);
}

}  // namespace coder
