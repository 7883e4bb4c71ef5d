#include "codec/decoder.h"

#include <gtest/gtest.h>

#include <cstring>

#include "codec/encoder.h"
#include "files/file_names.h"
#include "coder/testing/encoded_text.h"
#include "coder/testing/memory_streams.h"

namespace coder {

namespace {

struct RecordingEvents : DecodeEvents {
  std::vector<std::string> seen;
  void z_inside_group() override { seen.push_back("z"); }
  void out_of_range(uint8_t byte) override {
    char text[8];
    std::snprintf(text, sizeof text, "%02x", byte);
    seen.push_back(text);
  }
};

struct Decoded {
  std::optional<std::string> header;
  std::string name;
  DecodeOutcome outcome;
  std::string output;
  std::vector<std::string> events;
};

// The decoding run without its screen: header scan, name, data, trailer.
Decoded decode(const std::string& text, size_t chunk = 1 << 16) {
  Decoded d;
  MemorySource src(text, chunk);
  ByteReader in(src);
  d.header = scan_header(in);
  if (!d.header) return d;
  d.name = output_name_from_header(*d.header);
  MemorySink out;
  RecordingEvents events;
  d.outcome = decode_stream(in, out, events);
  d.output = out.bytes();
  d.events = events.seen;
  return d;
}

TEST(Decoder, RestoresAThreeByteFileCutToItsCount) {
  Decoded d = decode(encoded("abc"));
  EXPECT_EQ(d.name, "ABC.TXT");
  EXPECT_EQ(d.outcome.status, DecodeStatus::good);
  EXPECT_EQ(d.outcome.bytes_decoded, 4u);
  EXPECT_EQ(d.output, "abc");
}

TEST(Decoder, FindsTheHeaderInsideAMailMessage) {
  std::string message =
      "From: OH2XX@OH2RBI\r\nSubject: the new program\r\n"
      "Box: x-ray and xylophone lines cost their rest\r\n\r\n"
      "Hello all, here it is:  xbtoa Begin A:\\TOOLS\\PROG.COM\r\n" +
      encoded("program bytes\x01\x02", "A:\\TOOLS\\PROG.COM")
          .substr(encoded("program bytes\x01\x02", "A:\\TOOLS\\PROG.COM").find('\n') + 1) +
      "\r\n73 de OH2XX\r\nexcuse the mess\r\n";
  Decoded d = decode(message);
  ASSERT_TRUE(d.header);
  EXPECT_EQ(d.name, "PROG.COM");
  EXPECT_EQ(d.outcome.status, DecodeStatus::good);
  EXPECT_EQ(d.output, "program bytes\x01\x02");
  EXPECT_TRUE(d.events.empty());
}

TEST(Decoder, LineEndsAndLineLengthsDoNotMatter) {
  std::string original(500, '\0');
  for (size_t i = 0; i < original.size(); ++i) original[i] = static_cast<char>(i * 7 + 3);
  std::string text = encoded(original);
  std::string lf_only, odd;
  for (char c : text)
    if (c != '\r') lf_only += c;
  // Re-break the data part into lines of 13 characters.
  size_t start = text.find('\n') + 1, stop = text.find("xbtoa End");
  std::string data;
  for (size_t i = start; i < stop; ++i)
    if (text[i] != '\r' && text[i] != '\n') data += text[i];
  odd = text.substr(0, start);
  for (size_t i = 0; i < data.size(); i += 13) odd += data.substr(i, 13) + "\n";
  odd += text.substr(stop);
  for (const std::string& variant : {lf_only, odd}) {
    Decoded d = decode(variant, 7);  // small reads cross every boundary
    EXPECT_EQ(d.outcome.status, DecodeStatus::good);
    EXPECT_EQ(d.output, original);
  }
}

TEST(Decoder, ReportsOutOfRangeBytesAndSkipsThem) {
  // @:E^H with a blank, a tab, Ctrl-Z, v, w and y scattered in it.
  std::string text = "xbtoa Begin ABC.TXT\r\n@ :\tE\x1a^vwyH\r\nxbtoa End N 3 3 E 60 S 12a R 556\r\n";
  Decoded d = decode(text);
  EXPECT_EQ(d.events, (std::vector<std::string>{"20", "09", "1a", "76", "77", "79"}));
  EXPECT_EQ(d.outcome.status, DecodeStatus::good);
  EXPECT_EQ(d.output, "abc");
}

TEST(Decoder, ZInsideAGroupIsReportedAndTheGroupGoesOn) {
  std::string text = "xbtoa Begin ABC.TXT\r\n@:zE^H\r\nxbtoa End N 3 3 E 60 S 12a R 556\r\n";
  Decoded d = decode(text);
  EXPECT_EQ(d.events, (std::vector<std::string>{"z"}));
  EXPECT_EQ(d.outcome.status, DecodeStatus::good);
  EXPECT_EQ(d.output, "abc");
}

TEST(Decoder, AnXInTheDataEndsIt) {
  // The x ends the data after one group; what follows is no trailer.
  Decoded d = decode("xbtoa Begin F\r\n@:E^Hx@:E^H\r\nxbtoa End N 8 8 E 0 S 0 R 0\r\n");
  EXPECT_EQ(d.outcome.status, DecodeStatus::trailer_failure);
  EXPECT_EQ(d.output, std::string("abc\0", 4));
}

TEST(Decoder, CutOffFileKeepsEveryCompleteGroup) {
  std::string text = encoded(std::string(40, 'k'));
  std::string cut = text.substr(0, text.find('\n') + 1 + 23);  // four groups and three digits
  Decoded d = decode(cut);
  EXPECT_EQ(d.outcome.status, DecodeStatus::trailer_failure);
  EXPECT_EQ(d.output, std::string(16, 'k'));
}

TEST(Decoder, CountsThatDifferAreBadEvenWithGoodChecksums) {
  Decoded d = decode("xbtoa Begin ABC.TXT\r\n@:E^H\r\nxbtoa End N 3 4 E 60 S 12a R 556\r\n");
  EXPECT_EQ(d.outcome.status, DecodeStatus::checksum_bad);
  EXPECT_EQ(d.output, std::string("abc\0", 4));  // nothing cut from a bad file
}

TEST(Decoder, ChecksumThatDiffersIsBad) {
  for (const char* trailer :
       {"xbtoa End N 3 3 E 61 S 12a R 556", "xbtoa End N 3 3 E 60 S 12b R 556", "xbtoa End N 3 3 E 60 S 12a R 557"}) {
    Decoded d = decode(std::string("xbtoa Begin ABC.TXT\r\n@:E^H\r\n") + trailer + "\r\n");
    EXPECT_EQ(d.outcome.status, DecodeStatus::checksum_bad) << trailer;
  }
}

TEST(Decoder, CountThatDoesNotFitTheDataIsBad) {
  // Agreeing counts, matching checksums, but more bytes claimed than decoded.
  Decoded d = decode("xbtoa Begin ABC.TXT\r\n@:E^H\r\nxbtoa End N 9 9 E 60 S 12a R 556\r\n");
  EXPECT_EQ(d.outcome.status, DecodeStatus::checksum_bad);
  EXPECT_EQ(d.output.size(), 4u);
}

// The count may cut off only the last group's filling, which is zero: a
// count lowered over real bytes, with the checksums left as they were,
// is bad and cuts nothing.
TEST(Decoder, ACountLoweredOverRealBytesIsBad) {
  struct Case {
    std::string file;
    const char* true_count;
    const char* lowered;
    DecodeStatus status;
    size_t kept;
  } cases[] = {
      {"abcdefgh", "N 8 8 ", "N 7 7 ", DecodeStatus::checksum_bad, 8},
      {"abcdefgh", "N 8 8 ", "N 5 5 ", DecodeStatus::checksum_bad, 8},
      {"abcdef", "N 6 6 ", "N 5 5 ", DecodeStatus::checksum_bad, 8},              // one filling byte, one real one
      {"abcdef", "N 6 6 ", "N 6 6 ", DecodeStatus::good, 6},                      // the filling alone
      {std::string("abcdef\0\0", 8), "N 8 8 ", "N 6 6 ", DecodeStatus::good, 6},  // zeros look like filling
  };
  for (const Case& c : cases) {
    std::string text = encoded(c.file);
    size_t at = text.find(c.true_count);
    ASSERT_NE(at, std::string::npos) << text;
    text.replace(at, std::strlen(c.true_count), c.lowered);
    Decoded d = decode(text);
    EXPECT_EQ(d.outcome.status, c.status) << c.lowered << " of " << c.true_count;
    EXPECT_EQ(d.output.size(), c.kept) << c.lowered << " of " << c.true_count;
  }
}

// An encoder's count is 32 bits wide, printed signed or unsigned: the
// decoder reads it modulo 2^32, and takes nothing no such encoder writes.
TEST(Decoder, CountsAreTakenModulo2To32AsAnEncoderWritesThem) {
  constexpr uint64_t g4 = uint64_t{1} << 32;
  struct Case {
    int64_t decimal;
    uint64_t hex;
    uint64_t decoded;
    std::optional<unsigned> filling;
  } cases[] = {
      {3, 3, 4, 1},
      {0, 0, 0, 0},
      {3000000000, 0xb2d05e00, 3000000000, 0},   // printed unsigned
      {-1294967296, 0xb2d05e00, 3000000000, 0},  // the same count printed signed
      {4294967295, 0xffffffff, g4, 1},           // the largest file the format counts
      {1, 1, g4 + 4, 3},                         // 4 GiB and 1 byte, its count wrapped
      {4294967299, 3, 4, std::nullopt},          // a decimal no 32-bit count prints
      {-2147483649, 0x7fffffff, 0x80000000, std::nullopt},
      {3, g4 + 3, 4, std::nullopt},
      {-1, 0xffffffff, 0, std::nullopt},  // filling more than what was decoded
      {9, 9, 4, std::nullopt},
      {3, 4, 4, std::nullopt},
  };
  for (const Case& c : cases) {
    Trailer t;
    t.count_decimal = c.decimal;
    t.count_hex = c.hex;
    EXPECT_EQ(filling_bytes(t, c.decoded), c.filling) << c.decimal << " " << c.hex << " " << c.decoded;
  }
}

TEST(Decoder, EmptyDataPartGivesAnEmptyGoodFile) {
  Decoded d = decode("xbtoa Begin EMPTY\r\nxbtoa End N 0 0 E 0 S 0 R 0\r\n");
  EXPECT_EQ(d.outcome.status, DecodeStatus::good);
  EXPECT_EQ(d.output, "");
}

TEST(Decoder, TrailerIsReadLikeFormattedInput) {
  // Runs of white space where the pattern has a blank, none at all, upper-case hex.
  for (const char* trailer :
       {"xbtoa  End\tN 3\n3 E 60 S 12A R 556", "xbtoaEnd N3 3 E60 S12a R556", "xbtoa End N +3 0x3 E 60 S 12a R 0556"}) {
    Decoded d = decode(std::string("xbtoa Begin ABC.TXT\r\n@:E^H\r\n") + trailer);
    EXPECT_EQ(d.outcome.status, DecodeStatus::good) << trailer;
  }
  for (const char* trailer :
       {"xbtoa End N 3 3 E 60 S 12a R", "xbtoa end N 3 3 E 60 S 12a R 556", "xbtoa End N 3 3 E 60 S 12a R zz", ""}) {
    Decoded d = decode(std::string("xbtoa Begin ABC.TXT\r\n@:E^H\r\n") + trailer);
    EXPECT_EQ(d.outcome.status, DecodeStatus::trailer_failure) << trailer;
  }
}

TEST(HeaderScan, FindsTheHeaderOnlyWhenNoOtherXStandsBeforeItOnItsLine) {
  Decoded behind = decode("look: xbtoa Begin F\r\nxbtoa End N 0 0 E 0 S 0 R 0\r\n");
  EXPECT_EQ(behind.name, "F");
  Decoded hidden = decode("an x then xbtoa Begin F\r\n");
  EXPECT_FALSE(hidden.header);
  EXPECT_FALSE(decode("no header here\r\n").header);
  EXPECT_FALSE(decode("").header);
  EXPECT_FALSE(decode("ends on x").header);
}

TEST(Decoder, ReadAndWriteErrorsAreNotVerdicts) {
  std::string text = encoded(std::string(300000, 'r'));
  {
    MemorySource src(text, 1 << 16, 200000);
    ByteReader in(src);
    ASSERT_TRUE(scan_header(in));
    MemorySink out;
    RecordingEvents events;
    EXPECT_EQ(decode_stream(in, out, events).status, DecodeStatus::read_error);
  }
  {
    MemorySource src(text);
    ByteReader in(src);
    ASSERT_TRUE(scan_header(in));
    MemorySink out(100000);
    RecordingEvents events;
    EXPECT_EQ(decode_stream(in, out, events).status, DecodeStatus::write_error);
  }
  {
    // A disk that is full just for the last, held-back bytes.
    MemorySource src(encoded("abcdefgh"));
    ByteReader in(src);
    ASSERT_TRUE(scan_header(in));
    MemorySink out(5);
    RecordingEvents events;
    EXPECT_EQ(decode_stream(in, out, events).status, DecodeStatus::write_error);
  }
}

TEST(Decoder, FiveDigitsAboveTheWordWrapModulo2To32) {
  // "uuuuu" is 84*(85^4+85^3+85^2+85+1) = 4437053124 = 2^32 + 142085828.
  Decoded d = decode("xbtoa Begin F\r\nuuuuu\r\n");
  EXPECT_EQ(d.output, std::string("\x08\x78\x0e\xc4", 4));
}

}  // namespace

}  // namespace coder
