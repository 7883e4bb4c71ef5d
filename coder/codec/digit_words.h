// Eight bytes of encoded text in one 64-bit word, the first byte lowest:
// which of them are digits, and the value of a group of five.
#pragma once
#include <bit>
#include <cstdint>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace coder::digit_words {

inline constexpr uint64_t ones = 0x0101010101010101u, high_bits = 0x8080808080808080u;

// The top bit of each of the eight bytes in x that is a digit, "!" to "u".
inline uint64_t digit_bits(uint64_t x) {
  uint64_t low7 = x & ~high_bits;
  uint64_t at_least_33 = low7 + (128 - 33) * ones;
  uint64_t above_117 = low7 + (128 - 118) * ones;
  return at_least_33 & ~above_117 & ~x & high_bits;
}

// Whether the first five of the eight bytes in x are all digits.
inline bool five_digits(uint64_t x) {
  constexpr uint64_t first_five = 0x0000008080808080u;
  return (digit_bits(x) & first_five) == first_five;
}

// The group word of five digits, two digits at a time, modulo 2^32.
inline uint32_t group_value(uint64_t x) {
  uint64_t d = x - 0x2121212121u;
  uint32_t pairs = static_cast<uint32_t>(d & 0x00ff00ffu) * 85u + static_cast<uint32_t>((d >> 8) & 0x00ff00ffu);
  return (pairs & 0xffffu) * 614125u + (pairs >> 16) * 85u + static_cast<uint32_t>((d >> 32) & 0xffu);
}

// Where the first of the eight bytes that is a CR or an LF stands (8: none).
inline int first_line_end(uint64_t x) {
  uint64_t cr = x ^ (ones * '\r'), lf = x ^ (ones * '\n');
  uint64_t found = (((cr - ones) & ~cr) | ((lf - ones) & ~lf)) & high_bits;
  return found ? std::countr_zero(found) / 8 : 8;
}

// How many of the eight bytes, from the first on, are "z".
inline int leading_zs(uint64_t x) {
  uint64_t others = x ^ (ones * 'z');
  uint64_t found = ((others | ((others & ~high_bits) + ~high_bits)) & high_bits);  // top bit: not a "z"
  return found ? std::countr_zero(found) / 8 : 8;
}

// n (up to 8) bytes from p, the first lowest, the rest zero.
inline uint64_t load_le(const uint8_t* p, size_t n = 8) {
  uint64_t x = 0;
  if (n == 8) {
    std::memcpy(&x, p, 8);
    if constexpr (std::endian::native == std::endian::big) x = __builtin_bswap64(x);
  } else {
    for (size_t k = 0; k < n; ++k) x |= uint64_t{p[k]} << (8 * k);
  }
  return x;
}

// How many of the 16 bytes at p, from the first on, are "z".
inline int leading_zs_16(const uint8_t* p) {
#if defined(__SSE2__)
  __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
  unsigned zs = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, _mm_set1_epi8('z'))));
  return std::countr_one(zs);
#else
  int first = leading_zs(load_le(p));
  return first < 8 ? first : 8 + leading_zs(load_le(p + 8));
#endif
}

// A group word as its four bytes, the most significant first.
inline void store_be32(uint8_t* o, uint32_t w) {
  if constexpr (std::endian::native == std::endian::little) w = __builtin_bswap32(w);
  std::memcpy(o, &w, 4);
}

}  // namespace coder::digit_words
