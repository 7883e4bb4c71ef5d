#pragma once
#include <cstddef>
#include <cstdint>

namespace coder {

// R (the rotating checksum) over many bytes.  Rotating left by one is
// doubling modulo 2^32 - 1.  So while no addition carries out of bit 31,
// 16 bytes c0 .. c15 take R to 2^16 R + K (mod 2^32 - 1), with
// K = c0 2^15 + c1 2^14 + ... + c15.  A carry, or R reaching 2^32 - 1,
// leaves some step at 0..255 (mod 2^32 - 1); the at most 15 steps after it,
// each doubling and adding a byte, end below 2^24.  So a folded value below
// 2^24, or at 2^32 - 1 and above, sends the 16 bytes back to the rule (one
// time in 256 on random data), and any other is R itself.

inline uint32_t rotate_add_bytes(uint32_t r, const uint8_t* p, size_t n) {
  for (size_t i = 0; i < n; ++i) r = ((r << 1) | (r >> 31)) + p[i];
  return r;
}

inline uint32_t rotate_add_16(uint32_t r, uint32_t weighted, const uint8_t* p) {
  constexpr uint64_t m32 = 0xffffffffu;
  uint64_t t = (uint64_t{r} << 16) + weighted;
  uint64_t f = (t & m32) + (t >> 32);
  if (f - (1u << 24) >= m32 - (1u << 24)) [[unlikely]] {
    // Zero bytes never carry: R only turns (a file that begins with zeros
    // keeps R at 0, which the rule above cannot tell from a carry).
    if (weighted == 0) return (r << 16) | (r >> 16);
    return rotate_add_bytes(r, p, 16);
  }
  return static_cast<uint32_t>(f);
}

}  // namespace coder
