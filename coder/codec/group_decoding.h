#pragma once
#include <cstddef>
#include <cstdint>

namespace coder {

// Whole groups of five base-85 digits ("!" to "u"), as many as stand one
// after another from in, up to `groups`: each becomes its four bytes at
// out, the first the most significant, its value taken modulo 2^32 as the
// decoder's character path takes it.  Stops before the first group with
// anything but a digit in it, and returns the count of groups decoded.
// Reads at most 5 * groups bytes; writes at most 4 * groups, those past the
// groups decoded being scratch.
size_t decode_digit_groups(const uint8_t* in, size_t groups, uint8_t* out);

// The two ways decode_digit_groups can go, for the tests and benchmarks.
size_t decode_digit_groups_portable(const uint8_t* in, size_t groups, uint8_t* out);
#if TEXTCODER_AVX2
size_t decode_digit_groups_avx2(const uint8_t* in, size_t groups, uint8_t* out);
#endif

}  // namespace coder
