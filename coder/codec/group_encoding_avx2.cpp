// The AVX2 form of encode_groups: eight groups a step.  Functions here carry
// the target attribute rather than the file being built with -mavx2, so that
// no shared inline code is ever compiled with instructions the processor
// may lack.
#include <immintrin.h>

#include <cstring>

#include "codec/group_encoding.h"

namespace coder {

namespace {

// Unsigned 32-bit lanes times a 32-bit constant, the 64-bit products shifted
// right by `shift` (32 and up): the quotient in each lane.
template <int shift>
__attribute__((target("avx2"))) inline __m256i mul_shift(__m256i v, __m256i magic) {
  __m256i even = _mm256_srli_epi64(_mm256_mul_epu32(v, magic), shift);
  __m256i odd = _mm256_srli_epi64(_mm256_mul_epu32(_mm256_srli_epi64(v, 32), magic), shift - 32);
  return _mm256_blend_epi32(even, odd, 0xaa);
}

// Per 128-bit half (four groups) and its mask of zero groups: where each of
// the first 16 characters comes from in `pairs` and in `tops` (-1: not
// there), and how many characters the half makes.  Only a half without zero
// groups makes more than 16; its last four are those of `take_last` below.
struct HalfTables {
  alignas(16) int8_t from_pairs[16][16];
  alignas(16) int8_t from_tops[16][16];
  uint8_t length[16];
};

constexpr HalfTables make_half_tables() {
  HalfTables t{};
  for (int mask = 0; mask < 16; ++mask) {
    for (int i = 0; i < 16; ++i) t.from_pairs[mask][i] = t.from_tops[mask][i] = -1;
    int pos = 0;
    for (int g = 0; g < 4; ++g) {
      if (pos < 16) t.from_tops[mask][pos] = static_cast<int8_t>(4 * g);
      ++pos;
      if (mask >> g & 1) continue;  // "z", held in `tops`
      const int digit_bytes[4] = {2, 3, 0, 1};
      for (int b : digit_bytes) {
        if (pos < 16) t.from_pairs[mask][pos] = static_cast<int8_t>(4 * g + b);
        ++pos;
      }
    }
    t.length[mask] = static_cast<uint8_t>(pos);
  }
  return t;
}

constexpr HalfTables half_tables = make_half_tables();

__attribute__((target("avx2"))) inline __m256i two_halves(const int8_t* lo, const int8_t* hi) {
  return _mm256_inserti128_si256(_mm256_castsi128_si256(_mm_load_si128(reinterpret_cast<const __m128i*>(lo))),
                                 _mm_load_si128(reinterpret_cast<const __m128i*>(hi)), 1);
}

}  // namespace

__attribute__((target("avx2"))) size_t encode_groups_avx2(const uint8_t* in, size_t groups, uint8_t* out) {
  const __m256i byte_swap = _mm256_setr_epi8(3, 2, 1, 0, 7, 6, 5, 4, 11, 10, 9, 8, 15, 14, 13, 12,  //
                                             3, 2, 1, 0, 7, 6, 5, 4, 11, 10, 9, 8, 15, 14, 13, 12);
  const __m256i zero = _mm256_setzero_si256();
  const __m256i p4 = _mm256_set1_epi32(52200625);  // 85^4
  const __m256i p2 = _mm256_set1_epi32(7225);      // 85^2
  // ceil(2^57 / 85^4): the quotient or one more, corrected below.
  const __m256i magic4 = _mm256_set1_epi32(static_cast<int>(2760794303u));
  // ceil(2^39 / 85^2): exact below 85^4.
  const __m256i magic2 = _mm256_set1_epi32(76090771);
  // ceil(2^22 / 85): exact below 85^2, in 16-bit lanes.
  const __m256i magic1 = _mm256_set1_epi16(static_cast<short>(49345));
  const __m256i p1 = _mm256_set1_epi16(85);
  const __m256i bias = _mm256_set1_epi8(33);
  const __m256i z = _mm256_set1_epi8('z');
  // Each lane of `pairs` holds the digits d4 d5 d2 d3 (bytes in memory order),
  // `tops` holds d1, or "z" for a zero group.
  const __m256i take_last = _mm256_setr_epi8(14, 15, 12, 13, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1,  //
                                             14, 15, 12, 13, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1);
  uint8_t* o = out;
  size_t g = 0;
  for (; g + 8 <= groups; g += 8, in += 32) {
    __m256i w = _mm256_shuffle_epi8(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(in)), byte_swap);
    __m256i is_zero = _mm256_cmpeq_epi32(w, zero);
    unsigned zeros = static_cast<unsigned>(_mm256_movemask_ps(_mm256_castsi256_ps(is_zero)));
    unsigned zeros_lo = zeros & 15, zeros_hi = zeros >> 4;
    __m256i d1 = mul_shift<57>(w, magic4);
    __m256i rest = _mm256_sub_epi32(w, _mm256_mullo_epi32(d1, p4));
    __m256i over = _mm256_srai_epi32(rest, 31);  // the quotient was one too big
    d1 = _mm256_add_epi32(d1, over);
    rest = _mm256_add_epi32(rest, _mm256_and_si256(over, p4));

    __m256i hi = mul_shift<39>(rest, magic2);
    __m256i lo = _mm256_sub_epi32(rest, _mm256_mullo_epi32(hi, p2));
    __m256i halves = _mm256_or_si256(_mm256_slli_epi32(hi, 16), lo);
    __m256i quot = _mm256_srli_epi16(_mm256_mulhi_epu16(halves, magic1), 6);
    __m256i rem = _mm256_sub_epi16(halves, _mm256_mullo_epi16(quot, p1));
    __m256i pairs = _mm256_add_epi8(_mm256_or_si256(quot, _mm256_slli_epi16(rem, 8)), bias);
    __m256i tops = _mm256_blendv_epi8(_mm256_add_epi8(d1, bias), z, is_zero);

    __m256i first = _mm256_or_si256(
        _mm256_shuffle_epi8(pairs, two_halves(half_tables.from_pairs[zeros_lo], half_tables.from_pairs[zeros_hi])),
        _mm256_shuffle_epi8(tops, two_halves(half_tables.from_tops[zeros_lo], half_tables.from_tops[zeros_hi])));
    __m256i last = _mm256_shuffle_epi8(pairs, take_last);
    // The last four characters are stored even when the half makes fewer
    // than 20; then they are rubbish, and the next store, four or more
    // characters on and sixteen wide, covers them.
    _mm_storeu_si128(reinterpret_cast<__m128i*>(o), _mm256_castsi256_si128(first));
    _mm_storeu_si32(o + 16, _mm256_castsi256_si128(last));
    o += half_tables.length[zeros_lo];
    _mm_storeu_si128(reinterpret_cast<__m128i*>(o), _mm256_extracti128_si256(first, 1));
    _mm_storeu_si32(o + 16, _mm256_extracti128_si256(last, 1));
    o += half_tables.length[zeros_hi];
  }
  if (g < groups) o += encode_groups_portable(in, groups - g, o);
  return static_cast<size_t>(o - out);
}

}  // namespace coder
