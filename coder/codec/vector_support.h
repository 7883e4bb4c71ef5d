#pragma once

namespace coder {

// Whether the vector (AVX2) forms of the codec loops were built in and this
// processor can run them.  Asked once; the answer does not change.
inline bool vector_codec_available() {
#if TEXTCODER_AVX2
  static const bool has = __builtin_cpu_supports("avx2");
  return has;
#else
  return false;
#endif
}

}  // namespace coder
