// The AVX-512 form of encode_groups: sixteen groups a step, the characters
// of each step laid out in full and then packed by one byte compression,
// so that a zero group costs no more than any other and no table is read.
// As in the AVX2 form, functions carry the target attribute rather than the
// file being built with the instructions on.
// GCC 12's AVX-512 header fills a result's unused lanes from a variable it
// leaves unset on purpose, and warns of it where the intrinsic is inlined.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
#include <immintrin.h>

#include "codec/group_encoding.h"

namespace coder {

#define TEXTCODER_AVX512 __attribute__((target("avx512f,avx512bw,avx512vl,avx512vbmi,avx512vbmi2,bmi2,popcnt")))

namespace {

// Unsigned 32-bit lanes times a 32-bit constant, the 64-bit products shifted
// right by `shift` (32 and up): the quotient in each lane.
template <int shift>
TEXTCODER_AVX512 inline __m512i mul_shift(__m512i v, __m512i magic) {
  __m512i even = _mm512_srli_epi64(_mm512_mul_epu32(v, magic), shift);
  __m512i odd = _mm512_srli_epi64(_mm512_mul_epu32(_mm512_srli_epi64(v, 32), magic), shift - 32);
  return _mm512_mask_blend_epi32(0xaaaa, even, odd);
}

// Where character j of the sixteen groups written in full (five each) comes
// from: byte 4g of `tops` (index below 64) for a group's first character,
// then bytes 4g+2, 4g+3, 4g, 4g+1 of `pairs` (index 64 and up).
struct FullForm {
  alignas(64) uint8_t first[64];
  alignas(64) uint8_t last[64];  // characters 64..79, then unused
};

constexpr FullForm make_full_form() {
  FullForm f{};
  const int from_pairs[4] = {2, 3, 0, 1};
  for (int j = 0; j < 80; ++j) {
    int g = j / 5, c = j % 5;
    int from = c == 0 ? 4 * g : 64 + 4 * g + from_pairs[c - 1];
    (j < 64 ? f.first[j] : f.last[j - 64]) = static_cast<uint8_t>(from);
  }
  return f;
}

constexpr FullForm full_form = make_full_form();

// Bit 5g for g = 0..12: the first character of each group in the first 64.
constexpr uint64_t group_starts = 0x1084210842108421u;

}  // namespace

TEXTCODER_AVX512 size_t encode_groups_avx512(const uint8_t* in, size_t groups, uint8_t* out) {
  const __m512i byte_swap = _mm512_set4_epi32(0x0c0d0e0f, 0x08090a0b, 0x04050607, 0x00010203);
  const __m512i p4 = _mm512_set1_epi32(52200625);  // 85^4
  const __m512i p2 = _mm512_set1_epi32(7225);      // 85^2
  // ceil(2^57 / 85^4): the quotient or one more, corrected below.
  const __m512i magic4 = _mm512_set1_epi32(static_cast<int>(2760794303u));
  // ceil(2^39 / 85^2): exact below 85^4.
  const __m512i magic2 = _mm512_set1_epi32(76090771);
  // ceil(2^22 / 85): exact below 85^2, in 16-bit lanes.
  const __m512i magic1 = _mm512_set1_epi16(static_cast<short>(49345));
  const __m512i p1 = _mm512_set1_epi16(85);
  const __m512i bias = _mm512_set1_epi8(33);
  const __m512i z = _mm512_set1_epi8('z');
  const __m512i first_from = _mm512_load_si512(full_form.first);
  const __m512i last_from = _mm512_load_si512(full_form.last);
  uint8_t* o = out;
  size_t g = 0;
  for (; g + 16 <= groups; g += 16, in += 64) {
    __m512i w = _mm512_shuffle_epi8(_mm512_loadu_si512(in), byte_swap);
    __mmask16 zeros = _mm512_testn_epi32_mask(w, w);
    __m512i d1 = mul_shift<57>(w, magic4);
    __m512i rest = _mm512_sub_epi32(w, _mm512_mullo_epi32(d1, p4));
    __m512i over = _mm512_srai_epi32(rest, 31);  // the quotient was one too big
    d1 = _mm512_add_epi32(d1, over);
    rest = _mm512_add_epi32(rest, _mm512_and_si512(over, p4));

    __m512i hi = mul_shift<39>(rest, magic2);
    __m512i lo = _mm512_sub_epi32(rest, _mm512_mullo_epi32(hi, p2));
    __m512i halves = _mm512_or_si512(_mm512_slli_epi32(hi, 16), lo);
    __m512i quot = _mm512_srli_epi16(_mm512_mulhi_epu16(halves, magic1), 6);
    __m512i rem = _mm512_sub_epi16(halves, _mm512_mullo_epi16(quot, p1));
    // Each lane: the digits d4 d5 d2 d3 (bytes in memory order); `tops`
    // holds d1, or "z" for a zero group.
    __m512i pairs = _mm512_add_epi8(_mm512_or_si512(quot, _mm512_slli_epi16(rem, 8)), bias);
    __m512i tops = _mm512_mask_blend_epi32(zeros, _mm512_add_epi8(d1, bias), z);

    // A zero group keeps its first character only: its other four are
    // dropped from the full form.
    unsigned __int128 starts = _pdep_u64(zeros & 0x1fffu, group_starts) |
                               static_cast<unsigned __int128>(_pdep_u64(zeros >> 13, 0x842u)) << 64;
    unsigned __int128 keep = ~(starts * 30);  // bits 5g+1 .. 5g+4 of each zero group
    __mmask64 keep_first = static_cast<uint64_t>(keep);
    __mmask64 keep_last = static_cast<uint64_t>(keep >> 64) & 0xffffu;
    __m512i first = _mm512_maskz_compress_epi8(keep_first, _mm512_permutex2var_epi8(tops, first_from, pairs));
    __m512i last = _mm512_maskz_compress_epi8(keep_last, _mm512_permutex2var_epi8(tops, last_from, pairs));
    _mm512_storeu_si512(o, first);
    o += _mm_popcnt_u64(keep_first);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(o), _mm512_castsi512_si128(last));
    o += _mm_popcnt_u64(keep_last);
  }
  if (g < groups) o += encode_groups_portable(in, groups - g, o);
  return static_cast<size_t>(o - out);
}

}  // namespace coder
