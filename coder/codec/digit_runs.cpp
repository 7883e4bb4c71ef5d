#include "codec/digit_runs.h"

#include <bit>
#include <cstring>

#include "codec/vector_support.h"

namespace coder {

size_t digit_run_portable(const uint8_t* p, size_t n) {
  // Eight bytes at a time: the top bit of each byte that is a digit.
  constexpr uint64_t ones = 0x0101010101010101u, high_bits = 0x8080808080808080u;
  size_t i = 0;
  for (; i + 8 <= n; i += 8) {
    uint64_t x;
    std::memcpy(&x, p + i, 8);
    if constexpr (std::endian::native == std::endian::big) x = __builtin_bswap64(x);
    uint64_t low7 = x & ~high_bits;
    uint64_t digits = (low7 + (128 - 33) * ones) & ~(low7 + (128 - 118) * ones) & ~x & high_bits;
    uint64_t others = ~digits & high_bits;
    if (others) return i + static_cast<size_t>(std::countr_zero(others) / 8);
  }
  while (i < n && p[i] >= '!' && p[i] <= 'u') ++i;
  return i;
}

size_t digit_run(const uint8_t* p, size_t n) {
#if TEXTCODER_AVX2
  if (vector_codec_available()) return digit_run_avx2(p, n);
#endif
  return digit_run_portable(p, n);
}

}  // namespace coder
