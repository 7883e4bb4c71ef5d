#include "codec/group_decoding.h"

#include "codec/digit_runs.h"
#include "codec/digit_words.h"
#include "codec/vector_support.h"

namespace coder {

using namespace digit_words;

size_t decode_digit_groups_portable(const uint8_t* in, size_t groups, uint8_t* out) {
  size_t whole = digit_run_portable(in, 5 * groups) / 5;
  // Each group's eight bytes are read at once, but for the last group's.
  for (size_t g = 0; g < whole; ++g, in += 5, out += 4)
    store_be32(out, group_value(load_le(in, g + 1 < groups ? 8 : 5)));
  return whole;
}

size_t decode_digit_groups(const uint8_t* in, size_t groups, uint8_t* out) {
#if TEXTCODER_AVX2
  if (vector_codec_available()) return decode_digit_groups_avx2(in, groups, out);
#endif
  return decode_digit_groups_portable(in, groups, out);
}

}  // namespace coder
