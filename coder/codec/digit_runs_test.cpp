#include "codec/digit_runs.h"

#include <gtest/gtest.h>

#include <vector>

#include "codec/vector_support.h"

namespace coder {

namespace {

using DigitRunWay = size_t (*)(const uint8_t*, size_t);

std::vector<std::pair<const char*, DigitRunWay>> digit_run_ways() {
  std::vector<std::pair<const char*, DigitRunWay>> w{{"chosen", digit_run}, {"portable", digit_run_portable}};
#if TEXTCODER_AVX2
  if (vector_codec_available()) w.push_back({"avx2", digit_run_avx2});
#endif
  return w;
}

// Every byte value at every place of a run of digits, at the edges of the
// 8- and 32-byte steps and past them.
TEST(DigitRun, StopsAtTheFirstByteThatIsNoDigit) {
  for (int b = 0; b < 256; ++b) {
    bool digit = b >= '!' && b <= 'u';
    for (size_t at = 0; at < 70; ++at) {
      std::vector<uint8_t> bytes(70, 'A');
      bytes[at] = static_cast<uint8_t>(b);
      for (auto [name, way] : digit_run_ways()) {
        ASSERT_EQ(way(bytes.data(), bytes.size()), digit ? bytes.size() : at) << name << " byte " << b << " at " << at;
        ASSERT_EQ(way(bytes.data(), at), at) << name;
      }
    }
  }
}

}  // namespace

}  // namespace coder
