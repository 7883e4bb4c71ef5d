#include "codec/encoder.h"

#include <gtest/gtest.h>

#include <optional>

#include "coder/testing/memory_streams.h"

namespace coder {

namespace {

std::string encode(const std::string& input, const std::string& name = "ABC.TXT") {
  MemorySource in(input);
  MemorySink out;
  EncodeOutcome outcome = encode_stream(in, out, name);
  EXPECT_EQ(outcome.status, EncodeStatus::ok);
  return out.bytes();
}

std::string framed(const std::string& name, const std::string& data_lines, const std::string& trailer) {
  return "xbtoa Begin " + name + "\r\n" + data_lines + "\r\n" + trailer + "\r\n\n";
}

struct EncodeCase {
  const char* what;
  std::string input;
  std::string data_lines;  // everything between the header line and the trailer's leading CR LF
  std::string trailer;
};

void PrintTo(const EncodeCase& c, std::ostream* os) { *os << c.what; }

std::string case_name(const testing::TestParamInfo<EncodeCase>& info) {
  static const char* const names[] = {"ThreeLetters", "Empty", "OneZero", "AllOnes", "ZeroLine", "FiveBytes"};
  return names[info.index];
}

class EncodeExamples : public testing::TestWithParam<EncodeCase> {};

TEST_P(EncodeExamples, GiveExactBytes) {
  const EncodeCase& c = GetParam();
  EXPECT_EQ(encode(c.input), framed("ABC.TXT", c.data_lines, c.trailer)) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Worked, EncodeExamples,
    testing::Values(EncodeCase{"three letters, one filling byte", "abc", "@:E^H", "xbtoa End N 3 3 E 60 S 12a R 556"},
                    EncodeCase{"empty file: an empty data line", "", "", "xbtoa End N 0 0 E 0 S 0 R 0"},
                    EncodeCase{"one zero byte: z, filling counted in S", std::string(1, '\0'), "z",
                               "xbtoa End N 1 1 E 0 S 4 R 0"},
                    EncodeCase{"high group word", std::string(4, '\xff'), "s8W-!", "xbtoa End N 4 4 E 0 S 400 R ef1"},
                    EncodeCase{"312 zero bytes: a full line of z, then an empty line", std::string(312, '\0'),
                               std::string(78, 'z') + "\r\n", "xbtoa End N 312 138 E 0 S 138 R 0"},
                    EncodeCase{"five bytes: two groups, N not counting the filling", std::string("\1\2\3\4\5", 5),
                               "!<N?+\"TSN&", "xbtoa End N 5 5 E 1 S 17 R 1c8"}),
    case_name);

TEST(Encoder, BreaksLinesAfter78CharactersAndLastLineHoldsTheRest) {
  // 100 groups of 0x01010101 give 500 characters: six full lines and 32 more.
  std::string out = encode(std::string(400, '\1'));
  size_t start = out.find("\r\n") + 2;
  size_t stop = out.find("\r\nxbtoa End");
  std::string data = out.substr(start, stop - start);
  int full_lines = 0;
  size_t pos = 0;
  for (size_t brk; (brk = data.find("\r\n", pos)) != std::string::npos; pos = brk + 2) {
    EXPECT_EQ(brk - pos, 78u);
    ++full_lines;
  }
  EXPECT_EQ(full_lines, 6);
  EXPECT_EQ(data.size() - pos, 500u - 6 * 78);
  for (char c : data) {
    if (c != '\r' && c != '\n') {
      ASSERT_TRUE(c >= '!' && c <= 'u');
    }
  }
}

TEST(Encoder, HeaderCarriesTheNameAsTyped) {
  std::string out = encode("abc", "a:\\Dir\\Prog.Com");
  EXPECT_EQ(out.substr(0, out.find('\n') + 1), "xbtoa Begin a:\\Dir\\Prog.Com\r\n");
}

TEST(Checksums, RotationCarriesTheTopBitRound) {
  Checksums sums;
  sums.r = 0x80000001u;
  sums.s = 0xffffffffu;
  checksum_byte(sums, 0x10);
  EXPECT_EQ(sums.r, 0x00000003u + 0x10u);
  EXPECT_EQ(sums.s, 0x10u);  // wraps modulo 2^32
  EXPECT_EQ(sums.e, 0x10u);
}

TEST(Encoder, ReadErrorEndsWithoutTrailer) {
  MemorySource in(std::string(1000, 'q'), 100, 300);
  MemorySink out;
  EncodeOutcome outcome = encode_stream(in, out, "IN.BIN");
  EXPECT_EQ(outcome.status, EncodeStatus::read_error);
  EXPECT_EQ(outcome.sums.n, 300u);
  EXPECT_EQ(out.bytes().find("xbtoa End"), std::string::npos);
}

TEST(Encoder, FullDiskIsReported) {
  MemorySource in(std::string(200000, 'q'));
  MemorySink out(5000);
  EXPECT_EQ(encode_stream(in, out, "IN.BIN").status, EncodeStatus::write_error);
  // A disk that fills on the very last bytes too.
  std::string whole = encode("abc");
  MemorySource in2("abc");
  MemorySink out2(static_cast<long>(whole.size()) - 1);
  EXPECT_EQ(encode_stream(in2, out2, "ABC.TXT").status, EncodeStatus::write_error);
}

// The trailer counts in 32 bits: an input it cannot count is refused, so
// that no text is made that could never decode good.
struct SizedSource : MemorySource {
  SizedSource(std::string bytes, std::optional<uint64_t> claimed) : MemorySource(std::move(bytes)), claimed_(claimed) {}
  std::optional<uint64_t> size() const override { return claimed_; }
  std::optional<uint64_t> claimed_;
};

TEST(Encoder, SizeKnownBeforehandMustFitTheCount) {
  struct Case {
    std::optional<uint64_t> size;
    bool fits;
  } cases[] = {
      {0, true}, {0xffffffffu, true}, {uint64_t{1} << 32, false}, {uint64_t{1} << 40, false}, {std::nullopt, true}};
  for (const Case& c : cases) {
    SizedSource in("", c.size);
    EXPECT_EQ(fits_the_format(in), c.fits) << (c.size ? *c.size : 0);
  }
}

TEST(Encoder, InputThatGrowsPastTheCountEndsWithoutTrailer) {
  // The limit lowered to a few bytes stands for 2^32 - 1.
  for (size_t chunk : {1, 3, 1 << 16}) {
    MemorySource in(std::string(9, 'q'), chunk);
    MemorySink out;
    EncodeOutcome outcome = encode_stream(in, out, "IN.BIN", 8);
    EXPECT_EQ(outcome.status, EncodeStatus::too_large) << chunk;
    EXPECT_EQ(out.bytes().find("xbtoa End"), std::string::npos) << chunk;
  }
  MemorySource exact(std::string(8, 'q'));
  MemorySink out;
  EXPECT_EQ(encode_stream(exact, out, "IN.BIN", 8).status, EncodeStatus::ok);
  EXPECT_NE(out.bytes().find("xbtoa End N 8 8 "), std::string::npos);
}

}  // namespace

}  // namespace coder
