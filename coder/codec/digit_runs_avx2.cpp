// The AVX2 form of digit_run.  The function carries the target attribute
// rather than the file being built with -mavx2, so that no shared inline code
// is ever compiled with instructions the processor may lack.
#include <immintrin.h>

#include <bit>

#include "codec/digit_runs.h"

namespace coder {

__attribute__((target("avx2"))) size_t digit_run_avx2(const uint8_t* p, size_t n) {
  // As signed bytes the digits are those above 32 and below 118; bytes from
  // 128 up are negative.
  const __m256i below = _mm256_set1_epi8(32), above = _mm256_set1_epi8(118);
  size_t i = 0;
  for (; i + 32 <= n; i += 32) {
    __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + i));
    __m256i digits = _mm256_and_si256(_mm256_cmpgt_epi8(v, below), _mm256_cmpgt_epi8(above, v));
    uint32_t others = ~static_cast<uint32_t>(_mm256_movemask_epi8(digits));
    if (others) return i + static_cast<size_t>(std::countr_zero(others));
  }
  return i + digit_run_portable(p + i, n - i);
}

}  // namespace coder
