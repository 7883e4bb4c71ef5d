#pragma once
#include <cstddef>
#include <cstdint>

namespace coder {

// The characters of whole groups, four input bytes each (the first byte the
// most significant): "z" for a zero group, otherwise five base-85 digits
// from "!".  No line breaks.  Returns the count of characters written; out
// needs room for 5 per group and 32 bytes more, since stores go wide.
size_t encode_groups(const uint8_t* in, size_t groups, uint8_t* out);

inline constexpr size_t group_encoding_slack = 32;

// The ways encode_groups can go, for the tests and benchmarks.
size_t encode_groups_portable(const uint8_t* in, size_t groups, uint8_t* out);
#if TEXTCODER_AVX2
size_t encode_groups_avx2(const uint8_t* in, size_t groups, uint8_t* out);
size_t encode_groups_avx512(const uint8_t* in, size_t groups, uint8_t* out);
#endif

}  // namespace coder
