#pragma once

namespace coder {

namespace vector_codec_detail {
inline bool portable_only = false;  // see PortableCodecOnly
}  // namespace vector_codec_detail

// Whether the vector (AVX2) forms of the codec loops were built in and this
// processor can run them.  The processor is asked once.
inline bool vector_codec_available() {
#if TEXTCODER_AVX2
  static const bool has = __builtin_cpu_supports("avx2");
  return has && !vector_codec_detail::portable_only;
#else
  return false;
#endif
}

// Whether the AVX-512 forms can run too: the byte permutes and compression
// of VBMI and VBMI2 beside the foundation, as on most processors of AVX-512.
inline bool wide_vector_codec_available() {
#if TEXTCODER_AVX2
  static const bool has = __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
                          __builtin_cpu_supports("avx512vl") && __builtin_cpu_supports("avx512vbmi") &&
                          __builtin_cpu_supports("avx512vbmi2") && __builtin_cpu_supports("bmi2");
  return has && vector_codec_available();
#else
  return false;
#endif
}

// While one lives, the codec takes its portable forms only, as on a
// processor without AVX2: for the tests and the fuzz target, which hold the
// two forms to the same cases.  The codec's thread only.
class PortableCodecOnly {
 public:
  PortableCodecOnly() : before_(vector_codec_detail::portable_only) { vector_codec_detail::portable_only = true; }
  ~PortableCodecOnly() { vector_codec_detail::portable_only = before_; }
  PortableCodecOnly(const PortableCodecOnly&) = delete;
  PortableCodecOnly& operator=(const PortableCodecOnly&) = delete;

 private:
  bool before_;
};

}  // namespace coder
