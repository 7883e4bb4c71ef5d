#pragma once
#include <cstdint>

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
