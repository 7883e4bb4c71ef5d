#pragma once
#include <cstddef>
#include <cstdint>

namespace coder {

// How many of the n bytes at p, from the first on, are base-85 digits ("!"
// to "u").  Uses vector instructions where the processor has them.
size_t digit_run(const uint8_t* p, size_t n);

// The two ways digit_run can go, for the tests and benchmarks.
size_t digit_run_portable(const uint8_t* p, size_t n);
#if TEXTCODER_AVX2
size_t digit_run_avx2(const uint8_t* p, size_t n);
#endif

}  // namespace coder
