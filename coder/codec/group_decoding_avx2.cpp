// The AVX2 form of decode_digit_groups: eight groups a step.  Functions here
// carry the target attribute rather than the file being built with -mavx2,
// so that no shared inline code is ever compiled with instructions the
// processor may lack.
#include <immintrin.h>

#include <bit>
#include <cstdint>

#include "codec/group_decoding.h"

namespace coder {

namespace {

// The 16 bytes at lo and at hi, in the low and high half.
__attribute__((target("avx2"))) inline __m256i load_halves(const uint8_t* lo, const uint8_t* hi) {
  return _mm256_inserti128_si256(_mm256_castsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(lo))),
                                 _mm_loadu_si128(reinterpret_cast<const __m128i*>(hi)), 1);
}

// Which of 32 bytes are no digit, a bit each.
__attribute__((target("avx2"))) inline uint32_t others(__m256i v) {
  const __m256i below = _mm256_set1_epi8(32), above = _mm256_set1_epi8(118);
  // As signed bytes the digits are those above 32 and below 118; bytes from
  // 128 up are negative.
  __m256i digits = _mm256_and_si256(_mm256_cmpgt_epi8(v, below), _mm256_cmpgt_epi8(above, v));
  return ~static_cast<uint32_t>(_mm256_movemask_epi8(digits));
}

// The values of four groups whose digits (less 33) `spread` puts five to
// each 64-bit lane, the first lowest, the other three bytes zero: in the
// low 32 bits of each lane, modulo 2^32.
__attribute__((target("avx2"))) inline __m256i group_values(__m256i digits) {
  // d0 85 + d1, d2 85 + d3, d4 (16 bits each); then d0..d3 as one number
  // below 85^4 and d4 (32 bits each); then the first times 85 plus d4.
  const __m256i pair_weights = _mm256_setr_epi8(85, 1, 85, 1, 1, 0, 0, 0, 85, 1, 85, 1, 1, 0, 0, 0,  //
                                                85, 1, 85, 1, 1, 0, 0, 0, 85, 1, 85, 1, 1, 0, 0, 0);
  const __m256i quad_weights = _mm256_setr_epi16(7225, 1, 1, 0, 7225, 1, 1, 0, 7225, 1, 1, 0, 7225, 1, 1, 0);
  __m256i parts = _mm256_madd_epi16(_mm256_maddubs_epi16(digits, pair_weights), quad_weights);
  return _mm256_add_epi32(_mm256_mullo_epi32(parts, _mm256_set1_epi32(85)), _mm256_srli_epi64(parts, 32));
}

}  // namespace

__attribute__((target("avx2"))) size_t decode_digit_groups_avx2(const uint8_t* in, size_t groups, uint8_t* out) {
  const __m256i bias = _mm256_set1_epi8(33);
  // Each half holds two groups, from its first byte (the second half of the
  // last four from its seventh, so that no load passes the 40 bytes).
  const __m256i spread = _mm256_setr_epi8(0, 1, 2, 3, 4, -1, -1, -1, 5, 6, 7, 8, 9, -1, -1, -1,  //
                                          0, 1, 2, 3, 4, -1, -1, -1, 5, 6, 7, 8, 9, -1, -1, -1);
  const __m256i spread_late = _mm256_setr_epi8(0, 1, 2, 3, 4, -1, -1, -1, 5, 6, 7, 8, 9, -1, -1, -1,  //
                                               6, 7, 8, 9, 10, -1, -1, -1, 11, 12, 13, 14, 15, -1, -1, -1);
  // The four bytes of each value, most significant first: those of the
  // first vector to bytes 0 to 7 of each half, of the second to 8 to 15.
  const __m256i take_first = _mm256_setr_epi8(3, 2, 1, 0, 11, 10, 9, 8, -1, -1, -1, -1, -1, -1, -1, -1,  //
                                              3, 2, 1, 0, 11, 10, 9, 8, -1, -1, -1, -1, -1, -1, -1, -1);
  const __m256i take_second = _mm256_setr_epi8(-1, -1, -1, -1, -1, -1, -1, -1, 3, 2, 1, 0, 11, 10, 9, 8,  //
                                               -1, -1, -1, -1, -1, -1, -1, -1, 3, 2, 1, 0, 11, 10, 9, 8);
  size_t g = 0;
  for (; g + 8 <= groups; g += 8, in += 40, out += 32) {
    // The 40 characters: bytes 0 to 31, and 8 to 39.
    uint64_t bad = others(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(in))) |
                   uint64_t{others(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(in + 8))) >> 24} << 32;
    __m256i first = group_values(_mm256_shuffle_epi8(_mm256_sub_epi8(load_halves(in, in + 10), bias), spread));
    __m256i second =
        group_values(_mm256_shuffle_epi8(_mm256_sub_epi8(load_halves(in + 20, in + 24), bias), spread_late));
    // Groups 0 1 4 5 | 2 3 6 7, as 64-bit lanes 0 1 | 2 3: put in order.
    __m256i bytes = _mm256_or_si256(_mm256_shuffle_epi8(first, take_first), _mm256_shuffle_epi8(second, take_second));
    bytes = _mm256_permute4x64_epi64(bytes, 0xd8);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out), bytes);
    // The groups before the first character that is no digit are whole.
    if (bad & 0xffffffffffu) return g + static_cast<size_t>(std::countr_zero(bad)) / 5;
  }
  return g + decode_digit_groups_portable(in, groups - g, out);
}

}  // namespace coder
