#include "codec/group_encoding.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "codec/encoder.h"
#include "codec/vector_support.h"
#include "coder/testing/memory_streams.h"

namespace coder {

namespace {

// The characters put_group writes for each word, line breaks left out.
std::string by_put_group(const std::vector<uint32_t>& words) {
  MemorySink sink;
  Encoder enc(sink);
  for (uint32_t w : words) enc.put_group(w);
  enc.flush();
  std::string chars;
  for (char c : sink.bytes())
    if (c != '\r' && c != '\n') chars += c;
  return chars;
}

using GroupEncodingWay = size_t (*)(const uint8_t*, size_t, uint8_t*);

std::vector<std::pair<const char*, GroupEncodingWay>> group_encoding_ways() {
  std::vector<std::pair<const char*, GroupEncodingWay>> w{{"chosen", encode_groups},
                                                          {"portable", encode_groups_portable}};
#if TEXTCODER_AVX2
  if (vector_codec_available()) w.push_back({"avx2", encode_groups_avx2});
  if (wide_vector_codec_available()) w.push_back({"avx512", encode_groups_avx512});
#endif
  return w;
}

void expect_like_put_group(const std::vector<uint32_t>& words, const std::string& what) {
  std::vector<uint8_t> in;
  for (uint32_t w : words)
    for (int shift = 24; shift >= 0; shift -= 8) in.push_back(static_cast<uint8_t>(w >> shift));
  std::string want = by_put_group(words);
  for (auto [name, way] : group_encoding_ways()) {
    std::vector<uint8_t> out(5 * words.size() + group_encoding_slack, 0xee);
    size_t len = way(in.data(), words.size(), out.data());
    ASSERT_EQ(std::string(out.begin(), out.begin() + static_cast<long>(len)), want) << name << ": " << what;
  }
}

TEST(EncodeGroups, WordsAtTheDigitBoundariesAndAbove2To31) {
  // Multiples of 85^4 and their neighbours test the top digit's quotient,
  // which the vector form first estimates one too high.
  std::vector<uint32_t> words;
  for (uint64_t k = 1; k <= 82; ++k)
    for (int64_t d : {-1, 0, 1}) words.push_back(static_cast<uint32_t>(k * 52200625u + d));
  for (uint32_t w : {0x7fffffffu, 0x80000000u, 0x80000001u, 0xfffffffeu, 0xffffffffu, 1u, 84u, 85u, 7224u, 7225u,
                     614124u, 614125u, 52200624u})
    words.push_back(w);
  while (words.size() % 8) words.push_back(0xffffffffu);
  expect_like_put_group(words, "boundaries");

  std::mt19937 rng(3);
  std::vector<uint32_t> random(4096);
  for (uint32_t& w : random) w = static_cast<uint32_t>(rng());
  expect_like_put_group(random, "random words");
}

TEST(EncodeGroups, ZeroGroupsAnywhereAndEveryShortCount) {
  // Every mix of zero and non-zero groups in a run of eight.
  std::mt19937 rng(5);
  std::vector<uint32_t> words;
  for (int mask = 0; mask < 256; ++mask)
    for (int g = 0; g < 8; ++g) words.push_back(mask >> g & 1 ? 0 : static_cast<uint32_t>(rng()) | 0x80000000u);
  expect_like_put_group(words, "zero masks");
  for (size_t count = 0; count <= 40; ++count) {
    std::vector<uint32_t> some(words.begin() + 13, words.begin() + 13 + static_cast<long>(count));
    expect_like_put_group(some, "count " + std::to_string(count));
  }
}

}  // namespace

}  // namespace coder
