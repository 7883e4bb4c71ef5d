#include "codec/group_decoding.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "codec/decoder.h"
#include "codec/vector_support.h"
#include "coder/testing/memory_streams.h"

namespace coder {

namespace {

using GroupDecodingWay = size_t (*)(const uint8_t*, size_t, uint8_t*);

std::vector<std::pair<const char*, GroupDecodingWay>> group_decoding_ways() {
  std::vector<std::pair<const char*, GroupDecodingWay>> w{{"chosen", decode_digit_groups},
                                                          {"portable", decode_digit_groups_portable}};
#if TEXTCODER_AVX2
  if (vector_codec_available()) w.push_back({"avx2", decode_digit_groups_avx2});
#endif
  return w;
}

struct NoGroupEvents : DecodeEvents {
  void z_inside_group() override {}
  void out_of_range(uint8_t) override {}
};

// The bytes the decoder's character path makes of these digits.
std::string by_decode_char(const std::string& digits) {
  MemorySink sink;
  NoGroupEvents events;
  Decoder dec(sink, events);
  for (char c : digits) dec.decode_char(static_cast<uint8_t>(c));
  dec.finish_output(0);
  return sink.bytes();
}

// Runs each way over exactly the bytes given, into exactly the room
// allowed, so that a read or write past them is caught by the sanitizer.
// `bytes`: what the character path makes of the text's digits up to its
// first byte that is none.
void expect_groups(const std::string& text, const std::string& bytes, size_t groups, size_t whole,
                   const std::string& what) {
  for (auto [name, way] : group_decoding_ways()) {
    std::vector<uint8_t> in(text.begin(), text.begin() + static_cast<long>(std::min(text.size(), 5 * groups)));
    std::vector<uint8_t> out(4 * groups);
    size_t got = way(in.data(), groups, out.data());
    ASSERT_EQ(got, whole) << name << ": " << what;
    ASSERT_EQ(std::string(out.begin(), out.begin() + static_cast<long>(4 * got)), bytes.substr(0, 4 * whole))
        << name << ": " << what;
  }
}

std::string digits_of(uint64_t value) {
  std::string s(5, '!');
  for (int k = 4; k >= 0; --k, value /= 85) s[static_cast<size_t>(k)] = static_cast<char>('!' + value % 85);
  return s;
}

TEST(DecodeDigitGroups, ValuesAtTheEdgesAndPast32Bits) {
  // Up to 85^5 - 1 ("uuuuu"): those past 2^32 - 1 ("s8W-!") wrap.
  std::vector<uint64_t> values = {0,          1,          84,          85,        7224,       7225,
                                  614124,     614125,     52200624,    52200625,  0x7fffffff, 0x80000000,
                                  0xfffffffe, 0xffffffff, 0x100000000, 4437053124};
  std::string text;
  for (uint64_t v : values) text += digits_of(v);
  while (text.size() % 40) text += "uuuuu";
  expect_groups(text, by_decode_char(text), text.size() / 5, text.size() / 5, "edge values");
}

// Random runs of every length, cut short by the count asked for or by any
// byte that is no digit at any place of the first steps.
TEST(DecodeDigitGroups, StopsBeforeTheFirstGroupWithANonDigit) {
  std::mt19937 rng(85);
  std::string run;
  for (int i = 0; i < 5 * 40; ++i) run += static_cast<char>('!' + rng() % 85);
  std::string bytes = by_decode_char(run);
  for (size_t groups = 0; groups <= 40; ++groups) expect_groups(run, bytes, groups, groups, "whole run");
  for (int b = 0; b < 256; ++b) {
    if (b >= '!' && b <= 'u') continue;
    for (size_t at = 0; at < 90; ++at) {
      std::string text = run;
      text[at] = static_cast<char>(b);
      for (size_t groups : {size_t{8}, size_t{17}, size_t{40}})
        expect_groups(text, bytes, groups, std::min(groups, at / 5),
                      "byte " + std::to_string(b) + " at " + std::to_string(at));
    }
  }
}

}  // namespace

}  // namespace coder
