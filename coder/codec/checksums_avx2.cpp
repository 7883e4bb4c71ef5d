// The AVX2 form of checksum_bytes.  Functions here carry the target
// attribute rather than the file being built with -mavx2, so that no shared
// inline code is ever compiled with instructions the processor may lack.
#include <immintrin.h>

#include "codec/checksums.h"
#include "codec/rotating_sum.h"

namespace coder {

namespace {

__attribute__((target("avx2"))) uint32_t horizontal_xor(__m256i v) {
  __m128i x = _mm_xor_si128(_mm256_castsi256_si128(v), _mm256_extracti128_si256(v, 1));
  x = _mm_xor_si128(x, _mm_srli_si128(x, 8));
  x = _mm_xor_si128(x, _mm_srli_si128(x, 4));
  uint32_t w = static_cast<uint32_t>(_mm_cvtsi128_si32(x));
  w ^= w >> 16;
  w ^= w >> 8;
  return w & 0xff;
}

}  // namespace

__attribute__((target("avx2"))) void checksum_bytes_avx2(Checksums& sums, const uint8_t* p, size_t n) {
  const __m256i zero = _mm256_setzero_si256();
  const __m256i pair_weights = _mm256_set1_epi16(0x0102);      // 2 c0 + c1
  const __m256i quad_weights = _mm256_set1_epi32(0x00010004);  // 4 p0 + p1
  __m256i ex = zero, sum = zero;
  uint32_t r = sums.r;
  size_t i = 0;
  for (; i + 32 <= n; i += 32) {
    __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + i));
    ex = _mm256_xor_si256(ex, v);
    sum = _mm256_add_epi64(sum, _mm256_sad_epu8(v, zero));
    // K of each 16 bytes (see rotating_sum.h), from pairs to groups (below
    // 2^12) to two groups (below 2^16) to four.
    __m256i k = _mm256_madd_epi16(_mm256_maddubs_epi16(v, pair_weights), quad_weights);
    k = _mm256_add_epi32(_mm256_slli_epi32(k, 4), _mm256_srli_epi64(k, 32));
    k = _mm256_add_epi32(_mm256_slli_epi64(k, 8), _mm256_srli_si256(k, 8));
    r = rotate_add_16(r, static_cast<uint32_t>(_mm256_extract_epi32(k, 0)), p + i);
    r = rotate_add_16(r, static_cast<uint32_t>(_mm256_extract_epi32(k, 4)), p + i + 16);
  }
  Checksums rest;
  rest.r = r;
  for (; i < n; ++i) checksum_byte(rest, p[i]);

  __m128i s2 = _mm_add_epi64(_mm256_castsi256_si128(sum), _mm256_extracti128_si256(sum, 1));
  uint64_t bytes = static_cast<uint64_t>(_mm_cvtsi128_si64(s2)) + static_cast<uint64_t>(_mm_extract_epi64(s2, 1));
  sums.e ^= horizontal_xor(ex) ^ rest.e;
  sums.s += static_cast<uint32_t>(bytes) + static_cast<uint32_t>(n - (n % 32)) + rest.s;
  sums.r = rest.r;
}

}  // namespace coder
