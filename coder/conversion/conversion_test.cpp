#include "conversion/conversion.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <deque>
#include <random>
#include <set>
#include <thread>
#include <vector>

#include "codec/encoder.h"
#include "coder/testing/encoded_text.h"
#include "coder/testing/memory_file_store.h"
#include "coder/testing/memory_streams.h"

namespace coder {

namespace {

// Gives the scripted choices in turn (nothing once they run out) and keeps
// what each question was told.
class ScriptedDialogue : public ConversionDialogue {
 public:
  std::deque<std::optional<FileChoice>> inputs, outputs;
  std::vector<std::string> asked;

  std::optional<FileChoice> input(const FailedFile* failed) override { return next(inputs, "input", failed); }
  std::optional<FileChoice> output(const std::string& proposed, bool, const FailedFile* failed) override {
    return next(outputs, proposed.empty() ? "output" : "output " + proposed, failed);
  }

 private:
  std::optional<FileChoice> next(std::deque<std::optional<FileChoice>>& choices, const std::string& question,
                                 const FailedFile* failed) {
    asked.push_back(question + (failed ? " after " + failed->name + ": " + failed->error.reason() : ""));
    if (choices.empty()) return std::nullopt;
    std::optional<FileChoice> choice = choices.front();
    choices.pop_front();
    return choice;
  }
};

struct NoEvents : DecodeEvents {
  void z_inside_group() override {}
  void out_of_range(uint8_t) override {}
};

TEST(Conversion, ReportsNamesAndTheBinaryFilesBytes) {
  MemoryFileStore files;
  files.files["prog.com"] = "program";
  ScriptedDialogue encoding;
  encoding.inputs = {FileChoice{"prog.com"}};
  encoding.outputs = {FileChoice{"prog.aa"}};
  ConversionReport encoded_report = run_encoding({files}, encoding);
  EXPECT_EQ(encoded_report.status, ConversionStatus::completed);
  EXPECT_EQ(encoded_report.input_name, "prog.com");
  EXPECT_EQ(encoded_report.output_name, "prog.aa");
  EXPECT_EQ(encoded_report.binary_bytes, 7u);
  EXPECT_EQ(files.files["prog.aa"], encoded("program", "prog.com"));

  files.files.erase("prog.com");
  ScriptedDialogue decoding;
  decoding.inputs = {FileChoice{"prog.aa"}};
  decoding.outputs = {FileChoice{"back.com"}};
  NoEvents events;
  ConversionReport decoded_report = run_decoding({files}, decoding, events);
  EXPECT_EQ(decoded_report.status, ConversionStatus::completed);
  EXPECT_EQ(decoded_report.output_name, "back.com");
  EXPECT_EQ(decoded_report.binary_bytes, 7u);
  EXPECT_EQ(files.files["back.com"], "program");
  EXPECT_EQ(decoding.asked, (std::vector<std::string>{"input", "output prog.com"}));
}

TEST(Conversion, AFileThatFailsIsAskedForAgainAndTheLastFailureReported) {
  MemoryFileStore files;
  files.files["in"] = "abc";
  files.files["taken"] = "keep";
  ScriptedDialogue dialogue;
  dialogue.inputs = {FileChoice{"missing"}, FileChoice{"in"}};
  dialogue.outputs = {FileChoice{"taken", CreateMode::new_only}};
  ConversionReport report = run_encoding({files}, dialogue);
  EXPECT_EQ(report.status, ConversionStatus::output_not_created);
  EXPECT_EQ(report.input_name, "in");
  EXPECT_EQ(report.output_name, "taken");
  EXPECT_TRUE(report.failure.exists());
  EXPECT_EQ(files.files["taken"], "keep");
  EXPECT_EQ(dialogue.asked, (std::vector<std::string>{"input", "input after missing: No such file or directory",
                                                      "output", "output after taken: File exists"}));

  ScriptedDialogue stops;
  stops.inputs = {FileChoice{"missing"}};
  NoEvents events;
  report = run_decoding({files}, stops, events);
  EXPECT_EQ(report.status, ConversionStatus::input_not_opened);
  EXPECT_EQ(report.failure.system_error, ENOENT);
}

// Where a read or a write fails: at the start, and at every `step`-th
// boundary of the pieces read or written, there and (unless `exact`) one
// byte either side and half way; past the end, nothing fails.
std::vector<long> failure_points(size_t size, size_t piece, size_t step = 1, bool exact = false) {
  std::vector<long> points = {0};
  for (size_t at = piece * step; at < size + piece; at += piece * step)
    for (long d : exact ? std::vector<long>{0} : std::vector<long>{-1, 0, 1, static_cast<long>(piece / 2)})
      if (static_cast<long>(at) + d <= static_cast<long>(size)) points.push_back(static_cast<long>(at) + d);
  points.push_back(static_cast<long>(size));
  points.push_back(static_cast<long>(size) + 1);
  return points;
}

std::string random_bytes(size_t n, unsigned seed) {
  std::mt19937 rng(seed);
  std::string bytes(n, '\0');
  for (char& c : bytes) c = static_cast<char>(rng() % 4 == 0 ? 0 : rng());
  return bytes;
}

struct Outcome {
  ConversionStatus status;
  std::string output;
  std::string events;
};

std::ostream& operator<<(std::ostream& os, const Outcome& o) {
  return os << "status " << static_cast<int>(o.status) << ", " << o.output.size() << " bytes out, events " << o.events;
}

bool operator==(const Outcome& a, const Outcome& b) {
  return a.status == b.status && a.output == b.output && a.events == b.events;
}

struct Events : DecodeEvents {
  std::string told;
  void z_inside_group() override { told += "z;"; }
  void out_of_range(uint8_t byte) override { told += std::to_string(byte) + ";"; }
};

// Notes the threads it is read and written from.
struct NotingSource : MemorySource {
  using MemorySource::MemorySource;
  long read_some(uint8_t* buf, size_t cap) override {
    threads.insert(std::this_thread::get_id());
    return MemorySource::read_some(buf, cap);
  }
  std::set<std::thread::id> threads;
};
struct NotingSink : MemorySink {
  bool write_all(const uint8_t* buf, size_t n) override {
    threads.insert(std::this_thread::get_id());
    return MemorySink::write_all(buf, n);
  }
  std::set<std::thread::id> threads;
};

// A file that fits the first read is read, coded and written on the
// conversion's own thread: starting helpers would cost more than it takes.
TEST(Conversion, AFileOfOneBlockIsConvertedWithoutHelperThreads) {
  const std::string binary = random_bytes(1024, 5);
  MemoryFileStore files;
  for (bool encoding : {true, false}) {
    NotingSource in(encoding ? binary : encoded(binary, "in"));
    NotingSink out;
    ScriptedDialogue dialogue;
    dialogue.inputs = {FileChoice{"-", CreateMode::new_only, true}};
    dialogue.outputs = {FileChoice{"-", CreateMode::new_only, true}};
    NoEvents events;
    ConversionReport report =
        encoding ? run_encoding({files, &in, &out}, dialogue) : run_decoding({files, &in, &out}, dialogue, events);
    EXPECT_EQ(report.status, ConversionStatus::completed) << encoding;
    EXPECT_EQ(out.bytes(), encoding ? encoded(binary, "-") : binary) << encoding;
    EXPECT_EQ(in.threads, std::set<std::thread::id>{std::this_thread::get_id()}) << encoding;
    EXPECT_EQ(out.threads, std::set<std::thread::id>{std::this_thread::get_id()}) << encoding;
  }
}

// The conversion as the front ends run it: input read ahead, output
// written behind.
Outcome convert(bool encoding, const std::string& input, size_t chunk, long read_fails, long write_fails) {
  MemoryFileStore files;
  files.files["in"] = input;
  files.read_chunk = chunk;
  if (read_fails >= 0) files.fail_reads("in", read_fails);
  if (write_fails >= 0) files.fail_writes("out", write_fails);
  ScriptedDialogue dialogue;
  dialogue.inputs = {FileChoice{"in"}};
  dialogue.outputs = {FileChoice{"out"}};
  Events events;
  ConversionReport report = encoding ? run_encoding({files}, dialogue) : run_decoding({files}, dialogue, events);
  return {report.status, files.contents("out"), events.told};
}

// The codec on its own, reading and writing at once: what the conversion
// did before it read ahead and wrote behind.
Outcome convert_at_once(bool encoding, const std::string& input, size_t chunk, long read_fails, long write_fails) {
  MemorySource in(input, chunk, read_fails);
  MemorySink out(write_fails);
  Events events;
  ConversionStatus status;
  if (encoding) {
    EncodeStatus s = encode_stream(in, out, "in").status;
    status = s == EncodeStatus::write_error  ? ConversionStatus::write_error
             : s == EncodeStatus::read_error ? ConversionStatus::read_error
                                             : ConversionStatus::completed;
  } else {
    ByteReader reader(in);
    scan_header(reader);
    DecodeStatus s = decode_stream(reader, out, events).status;
    status = !out.finish() || s == DecodeStatus::write_error ? ConversionStatus::write_error
             : s == DecodeStatus::read_error                 ? ConversionStatus::read_error
             : s == DecodeStatus::good                       ? ConversionStatus::completed
             : s == DecodeStatus::checksum_bad               ? ConversionStatus::checksum_bad
                                                             : ConversionStatus::trailer_failure;
  }
  return {status, out.bytes(), events.told};
}

// A read or a write error anywhere, alone or both, ends the conversion as
// it ended when it read and wrote at once: the same verdict and the same
// faults of the data told before it; the output is the same, except that
// one ended by a read or write error is not kept.
TEST(Conversion, ReadAndWriteErrorsAnywhereEndItAsBefore) {
  const size_t block = ByteReader::block_size, write_block = Encoder::buffer_size;
  std::string binary = random_bytes(3 * write_block - 1000, 1);
  std::string text = encoded(binary, "in");
  // Faults spread through the data, so that some come after each failure.
  std::string damaged = text;
  for (size_t at = 100; at < damaged.size() - 100; at += 9000) damaged[at] = '~';

  struct Input {
    bool encoding;
    const std::string* bytes;
    size_t output_size;
  } inputs[] = {{true, &binary, text.size()}, {false, &text, binary.size()}, {false, &damaged, binary.size()}};
  for (const Input& in : inputs) {
    // Whole blocks read, and short reads.
    for (size_t chunk : {block, size_t{7777}}) {
      size_t step = chunk == block ? 1 : 9;
      std::vector<std::pair<long, long>> failures;  // read, write
      for (long r : failure_points(in.bytes->size(), chunk, step)) failures.push_back({r, -1});
      for (long w : failure_points(in.output_size, write_block)) failures.push_back({-1, w});
      for (long r : failure_points(in.bytes->size(), chunk, 2 * step, true))
        for (long w : failure_points(in.output_size, write_block, 1, true)) failures.push_back({r, w});
      for (auto [r, w] : failures) {
        Outcome expected = convert_at_once(in.encoding, *in.bytes, chunk, r, w);
        if (expected.status == ConversionStatus::read_error || expected.status == ConversionStatus::write_error)
          expected.output.clear();
        ASSERT_EQ(convert(in.encoding, *in.bytes, chunk, r, w), expected)
            << (in.encoding ? "encoding" : "decoding") << " chunk " << chunk << " read fails at " << r << ", write at "
            << w;
      }
    }
  }
}

}  // namespace

}  // namespace coder
