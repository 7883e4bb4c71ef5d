#include "codec/group_encoding.h"

#include <bit>
#include <cstring>

#include "codec/vector_support.h"

namespace coder {

size_t encode_groups_portable(const uint8_t* in, size_t groups, uint8_t* out) {
  uint8_t* o = out;
  for (size_t g = 0; g < groups; ++g, in += 4) {
    uint32_t w = (uint32_t{in[0]} << 24) | (uint32_t{in[1]} << 16) | (uint32_t{in[2]} << 8) | in[3];
    if (w == 0) {
      *o++ = 'z';
      continue;
    }
    // Divisions by multiplying, each exact over the range it meets; the
    // first quotient may come out one too big, and is put right.
    uint32_t d1 = static_cast<uint32_t>((uint64_t{w} * 2760794303u) >> 57);
    uint32_t rest = w - d1 * 52200625u;
    if (static_cast<int32_t>(rest) < 0) {
      d1 -= 1;
      rest += 52200625u;
    }
    uint32_t hi = static_cast<uint32_t>((uint64_t{rest} * 76090771u) >> 39);  // rest / 85^2
    uint32_t lo = rest - hi * 7225u;
    uint32_t d2 = (hi * 49345u) >> 22, d3 = hi - d2 * 85u;  // hi / 85, hi % 85
    uint32_t d4 = (lo * 49345u) >> 22, d5 = lo - d4 * 85u;
    if constexpr (std::endian::native == std::endian::little) {
      // One wide store instead of five narrow ones.
      uint64_t chars = d1 | (d2 << 8) | (d3 << 16) | (uint64_t{d4} << 24) | (uint64_t{d5} << 32);
      chars += 0x2121212121u;
      std::memcpy(o, &chars, 8);
    } else {
      o[0] = static_cast<uint8_t>(d1 + 33);
      o[1] = static_cast<uint8_t>(d2 + 33);
      o[2] = static_cast<uint8_t>(d3 + 33);
      o[3] = static_cast<uint8_t>(d4 + 33);
      o[4] = static_cast<uint8_t>(d5 + 33);
    }
    o += 5;
  }
  return static_cast<size_t>(o - out);
}

size_t encode_groups(const uint8_t* in, size_t groups, uint8_t* out) {
#if TEXTCODER_AVX2
  if (wide_vector_codec_available()) return encode_groups_avx512(in, groups, out);
  if (vector_codec_available()) return encode_groups_avx2(in, groups, out);
#endif
  return encode_groups_portable(in, groups, out);
}

}  // namespace coder
