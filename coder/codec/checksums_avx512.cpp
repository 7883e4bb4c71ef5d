// The AVX-512 form of checksum_bytes: 128 bytes a step.  R is the one
// checksum that goes byte after byte; rotating_sum.h takes it over a run of
// 16 bytes at once, each run checked from the R it starts with.  Here the R
// at the start of each of the eight runs of a step is had from the step's
// first R alone (since 2^32 is 1 mod 2^32 - 1, it is that R, or that R
// times 2^16, plus a sum of the runs' weights before it that does not
// depend on R), so the eight checks go side by side in one vector and the
// chain from one step's R to the next is an addition and two folds.  As in
// the AVX2 form, functions carry the target attribute rather than the file
// being built with the instructions on.
#if defined(__GNUC__) && !defined(__clang__)
// GCC 12's AVX-512 header fills a result's unused lanes from a variable it
// leaves unset on purpose, and warns of it where the intrinsic is inlined.
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#pragma GCC diagnostic ignored "-Wuninitialized"
#endif
#include <immintrin.h>

#include "codec/checksums.h"
#include "codec/rotating_sum.h"

namespace coder {

#define TEXTCODER_AVX512 __attribute__((target("avx512f,avx512bw,avx512vl,avx512dq")))

namespace {

// K of each 16 bytes (see rotating_sum.h), in dword 0 of each 128-bit lane:
// from pairs to groups (below 2^12) to two groups (below 2^16) to four.
TEXTCODER_AVX512 inline __m512i weighted_runs(__m512i v) {
  __m512i k = _mm512_madd_epi16(_mm512_maddubs_epi16(v, _mm512_set1_epi16(0x0102)), _mm512_set1_epi32(0x00010004));
  k = _mm512_add_epi32(_mm512_slli_epi32(k, 4), _mm512_srli_epi64(k, 32));
  return _mm512_add_epi32(_mm512_slli_epi64(k, 8), _mm512_bsrli_epi128(k, 8));
}

// Sums of a vector's first lanes: lane j holds lanes 0..j.
TEXTCODER_AVX512 inline __m512i running_sums(__m512i x) {
  const __m512i zero = _mm512_setzero_si512();
  x = _mm512_add_epi64(x, _mm512_alignr_epi64(x, zero, 7));
  x = _mm512_add_epi64(x, _mm512_alignr_epi64(x, zero, 6));
  return _mm512_add_epi64(x, _mm512_alignr_epi64(x, zero, 4));
}

TEXTCODER_AVX512 inline __m512i fold(__m512i t, __m512i m32) {
  t = _mm512_add_epi64(_mm512_and_si512(t, m32), _mm512_srli_epi64(t, 32));
  return _mm512_add_epi64(_mm512_and_si512(t, m32), _mm512_srli_epi64(t, 32));
}

}  // namespace

TEXTCODER_AVX512 void checksum_bytes_avx512(Checksums& sums, const uint8_t* p, size_t n) {
  const __m512i zero = _mm512_setzero_si512();
  const __m512i m32 = _mm512_set1_epi64(0xffffffffu);
  const __m512i low = _mm512_set1_epi64(1 << 24);
  const __m512i span = _mm512_set1_epi64(0xffffffffu - (1u << 24));
  // The end of run j is R times 2^(16 (j + 1)): R turned by 16 after an
  // even count of runs before it, R itself after an odd one.
  const __m512i turns = _mm512_setr_epi64(16, 0, 16, 0, 16, 0, 16, 0);
  // Dword 0 of each 128-bit lane of two vectors: the eight runs' K.
  const __m512i first_dwords = _mm512_setr_epi32(0, 4, 8, 12, 16, 20, 24, 28, 0, 0, 0, 0, 0, 0, 0, 0);
  __m512i ex = zero, sum = zero;
  uint32_t r = sums.r;
  size_t i = 0;
  for (; i + 128 <= n; i += 128) {
    __m512i v0 = _mm512_loadu_si512(p + i), v1 = _mm512_loadu_si512(p + i + 64);
    ex = _mm512_ternarylogic_epi64(ex, v0, v1, 0x96);  // a ^ b ^ c
    sum = _mm512_add_epi64(sum, _mm512_add_epi64(_mm512_sad_epu8(v0, zero), _mm512_sad_epu8(v1, zero)));
    __m512i k = _mm512_cvtepu32_epi64(
        _mm512_castsi512_si256(_mm512_permutex2var_epi32(weighted_runs(v0), first_dwords, weighted_runs(v1))));
    // What the runs before the end of run j add: their K, times 2^16 where
    // an odd count of runs lies between (2^32 being 1).
    __m512i turned = _mm512_slli_epi64(k, 16);
    __m512i even = running_sums(_mm512_mask_blend_epi64(0xaa, k, turned));  // K0, K1 2^16, K2, ...
    __m512i odd = running_sums(_mm512_mask_blend_epi64(0x55, k, turned));   // K0 2^16, K1, K2 2^16, ...
    __m512i added = _mm512_mask_blend_epi64(0xaa, even, odd);
    __m512i ends = fold(_mm512_add_epi64(_mm512_sllv_epi64(_mm512_set1_epi64(r), turns), added), m32);
    // The chain itself, in a general register: the last run's end.
    uint64_t t = r + static_cast<uint64_t>(_mm_extract_epi64(_mm512_extracti64x2_epi64(added, 3), 1));
    t = (t & 0xffffffffu) + (t >> 32);
    t = (t & 0xffffffffu) + (t >> 32);
    if (_mm512_cmpge_epu64_mask(_mm512_sub_epi64(ends, low), span)) [[unlikely]] {
      alignas(64) uint64_t weights[8];
      _mm512_store_si512(weights, k);
      for (int j = 0; j < 8; ++j) r = rotate_add_16(r, static_cast<uint32_t>(weights[j]), p + i + 16 * j);
    } else {
      r = static_cast<uint32_t>(t);
    }
  }
  uint64_t bytes = static_cast<uint64_t>(_mm512_reduce_add_epi64(sum));
  __m256i ex4 = _mm256_xor_si256(_mm512_castsi512_si256(ex), _mm512_extracti64x4_epi64(ex, 1));
  __m128i x = _mm_xor_si128(_mm256_castsi256_si128(ex4), _mm256_extracti128_si256(ex4, 1));
  x = _mm_xor_si128(x, _mm_srli_si128(x, 8));
  x = _mm_xor_si128(x, _mm_srli_si128(x, 4));
  uint32_t e = static_cast<uint32_t>(_mm_cvtsi128_si32(x));
  e ^= e >> 16;
  e ^= e >> 8;
  sums.e ^= e & 0xff;
  sums.s += static_cast<uint32_t>(bytes) + static_cast<uint32_t>(i);
  sums.r = r;
  // What is left, fewer than 128 bytes, as the AVX2 form takes it.
  checksum_bytes_avx2(sums, p + i, n - i);
}

}  // namespace coder
