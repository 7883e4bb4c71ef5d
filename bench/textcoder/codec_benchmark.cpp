// Bytes per second of the codec core, in memory: encoding and decoding of
// random and of mostly-zero data, and the inner loops each way they can go.
// The byte counts are those of the binary data in every case.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "codec/checksums.h"
#include "codec/decoder.h"
#include "codec/encoder.h"
#include "codec/group_decoding.h"
#include "codec/group_encoding.h"
#include "codec/vector_support.h"

using namespace coder;

namespace {

constexpr size_t data_size = 16 << 20;

// Reads from memory without copying it first.
class ViewSource : public ByteSource {
 public:
  explicit ViewSource(const std::string& bytes) : bytes_(bytes) {}
  long read_some(uint8_t* buf, size_t cap) override {
    size_t n = std::min(cap, bytes_.size() - pos_);
    std::memcpy(buf, bytes_.data() + pos_, n);
    pos_ += n;
    return static_cast<long>(n);
  }

 private:
  const std::string& bytes_;
  size_t pos_ = 0;
};

// Keeps the output.
class StringSink : public ByteSink {
 public:
  bool write_all(const uint8_t* buf, size_t n) override {
    bytes.append(reinterpret_cast<const char*>(buf), n);
    return true;
  }
  bool finish() override { return true; }
  std::string bytes;
};

// Takes the output and keeps only its size.
class CountingSink : public ByteSink {
 public:
  bool write_all(const uint8_t* buf, size_t n) override {
    benchmark::DoNotOptimize(buf);
    count += n;
    return true;
  }
  bool finish() override { return true; }
  size_t count = 0;
};

struct NoEvents : DecodeEvents {
  void z_inside_group() override {}
  void out_of_range(uint8_t) override {}
};

// kind 0: random bytes; kind 1: seven groups in eight zero, at random places.
const std::string& sample(int kind) {
  static std::string data[2];
  if (data[kind].empty()) {
    std::mt19937_64 rng(kind + 1);
    data[kind].resize(data_size);
    for (size_t i = 0; i < data_size; i += 8) {
      uint64_t v = rng();
      if (kind == 1) {
        if (rng() % 8 != 0) v &= 0xffffffff00000000u;
        if (rng() % 8 != 0) v &= 0x00000000ffffffffu;
      }
      std::memcpy(&data[kind][i], &v, 8);
    }
  }
  return data[kind];
}

const std::string& sample_text(int kind) {
  static std::string text[2];
  if (text[kind].empty()) {
    ViewSource in(sample(kind));
    StringSink out;
    encode_stream(in, out, "SAMPLE.BIN");
    text[kind] = std::move(out.bytes);
  }
  return text[kind];
}

void BM_Encode(benchmark::State& state) {
  const std::string& bytes = sample(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    ViewSource in(bytes);
    CountingSink out;
    EncodeOutcome o = encode_stream(in, out, "SAMPLE.BIN");
    benchmark::DoNotOptimize(o);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
  state.SetLabel(state.range(0) ? "mostly zero groups" : "random");
}

void BM_Decode(benchmark::State& state) {
  int kind = static_cast<int>(state.range(0));
  const std::string& text = sample_text(kind);
  for (auto _ : state) {
    ViewSource in(text);
    ByteReader reader(in);
    scan_header(reader);
    CountingSink out;
    NoEvents events;
    DecodeOutcome o = decode_stream(reader, out, events);
    if (o.status != DecodeStatus::good) state.SkipWithError("decoding was not good");
    benchmark::DoNotOptimize(o);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * sample(kind).size()));
  state.SetLabel(kind ? "mostly zero groups" : "random");
}

using GroupWay = size_t (*)(const uint8_t*, size_t, uint8_t*);
using SumWay = void (*)(Checksums&, const uint8_t*, size_t);

template <GroupWay way>
void BM_EncodeGroups(benchmark::State& state) {
  const std::string& bytes = sample(static_cast<int>(state.range(0)));
  constexpr size_t slice = 1 << 12;
  std::vector<uint8_t> out(5 * slice + group_encoding_slack);
  const uint8_t* p = reinterpret_cast<const uint8_t*>(bytes.data());
  for (auto _ : state)
    for (size_t g = 0; g < bytes.size() / 4; g += slice) benchmark::DoNotOptimize(way(p + 4 * g, slice, out.data()));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
}

// Whole groups of digits without line ends, as the decoder meets them
// between two (bytes per second of the binary data).
template <GroupWay way>
void BM_DecodeDigitGroups(benchmark::State& state) {
  const std::string& bytes = sample(0);
  constexpr size_t slice = 1 << 12;
  std::vector<uint8_t> chars(5 * slice + group_encoding_slack), out(4 * slice);
  size_t n = encode_groups(reinterpret_cast<const uint8_t*>(bytes.data()), slice, chars.data());
  for (auto _ : state)
    for (size_t g = 0; g < bytes.size() / 4; g += slice) benchmark::DoNotOptimize(way(chars.data(), n / 5, out.data()));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
}

template <SumWay way>
void BM_ChecksumBytes(benchmark::State& state) {
  const std::string& bytes = sample(0);
  for (auto _ : state) {
    Checksums sums;
    way(sums, reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    benchmark::DoNotOptimize(sums);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
}

}  // namespace

BENCHMARK(BM_Encode)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Decode)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_EncodeGroups, encode_groups_portable)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_DecodeDigitGroups, decode_digit_groups_portable)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_ChecksumBytes, checksum_bytes_portable)->Unit(benchmark::kMillisecond);
#if TEXTCODER_AVX2
BENCHMARK_TEMPLATE(BM_DecodeDigitGroups, decode_digit_groups_avx2)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_EncodeGroups, encode_groups_avx2)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_ChecksumBytes, checksum_bytes_avx2)->Unit(benchmark::kMillisecond);
#endif
// Only where the processor has it: the benchmark would stop on another.
#if TEXTCODER_AVX2
static const bool avx512_registered = [] {
  if (wide_vector_codec_available())
    benchmark::RegisterBenchmark("BM_EncodeGroups<encode_groups_avx512>", BM_EncodeGroups<encode_groups_avx512>)
        ->Arg(0)
        ->Arg(1)
        ->Unit(benchmark::kMillisecond);
  if (wide_vector_codec_available())
    benchmark::RegisterBenchmark("BM_ChecksumBytes<checksum_bytes_avx512>", BM_ChecksumBytes<checksum_bytes_avx512>)
        ->Unit(benchmark::kMillisecond);
  return true;
}();
#endif

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::AddCustomContext("vector codec", vector_codec_available() ? "AVX2" : "portable");
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
