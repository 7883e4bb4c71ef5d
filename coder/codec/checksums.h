#pragma once
#include <cstddef>
#include <cstdint>

namespace coder {

// Byte count and the three running checksums carried in the trailer line.
// All arithmetic is unsigned 32-bit, wrapping.
struct Checksums {
  uint32_t n = 0;  // input bytes, filling not counted
  uint32_t e = 0;  // exclusive or of all bytes
  uint32_t s = 0;  // sum of (byte + 1)
  uint32_t r = 0;  // rotate left by one, then add the byte
};

// One byte into E, S and R (N is counted by the caller: filling bytes pass
// through here but are not part of N).
inline void checksum_byte(Checksums& sums, uint8_t c) {
  sums.e ^= c;
  sums.s += static_cast<uint32_t>(c) + 1u;
  sums.r = ((sums.r << 1) | (sums.r >> 31)) + c;
}

// The same as checksum_byte on each of the n bytes in turn, done many bytes
// at a time; N is left to the caller.  Uses vector instructions where the
// processor has them.
void checksum_bytes(Checksums& sums, const uint8_t* p, size_t n);

// The ways checksum_bytes can go, for the tests and benchmarks.
void checksum_bytes_portable(Checksums& sums, const uint8_t* p, size_t n);
#if TEXTCODER_AVX2
void checksum_bytes_avx2(Checksums& sums, const uint8_t* p, size_t n);
void checksum_bytes_avx512(Checksums& sums, const uint8_t* p, size_t n);
#endif

}  // namespace coder
