#include "conversion/conversion.h"

#include <cerrno>
#include <memory>
#include <utility>

#include "codec/encoder.h"
#include "conversion/read_ahead.h"
#include "conversion/thread_plan.h"
#include "conversion/write_behind.h"
#include "files/file_names.h"

namespace coder {

namespace {

// The standard streams are not closed by a conversion.
class BorrowedSource : public ByteSource {
 public:
  explicit BorrowedSource(ByteSource& s) : s_(s) {}
  long read_some(uint8_t* buf, size_t cap) override { return s_.read_some(buf, cap); }
  std::optional<uint64_t> size() const override { return s_.size(); }

 private:
  ByteSource& s_;
};

class BorrowedSink : public ByteSink {
 public:
  explicit BorrowedSink(ByteSink& s) : s_(s) {}
  bool write_all(const uint8_t* buf, size_t n) override { return s_.write_all(buf, n); }
  bool finish() override { return true; }
  int error() const override { return s_.error(); }

 private:
  ByteSink& s_;
};

template <typename Borrowed, typename File, typename Stream>
Opened<File> borrow(Stream* stream) {
  if (!stream) return {nullptr, FileError{EBADF}};  // a front end without standard streams
  return {std::make_unique<Borrowed>(*stream), {}};
}

Opened<ByteSource> open_input(const ConversionFiles& files, const FileChoice& choice) {
  if (choice.standard_stream) return borrow<BorrowedSource, ByteSource>(files.standard_input);
  return files.store.open_input(choice.name);
}

Opened<ByteSink> create_output(const ConversionFiles& files, const FileChoice& choice) {
  if (choice.standard_stream) return borrow<BorrowedSink, ByteSink>(files.standard_output);
  return files.store.create_output(choice.name, choice.mode);
}

// Asks for a file until one opens or the front end stops.  The name of the
// last one asked for goes to name; failed keeps why it did not open.
template <typename File, typename Ask, typename Open>
std::unique_ptr<File> open_as_asked(Ask ask, Open open, std::string& name, std::optional<FailedFile>& failed) {
  for (;;) {
    std::optional<FileChoice> choice = ask(failed ? &*failed : nullptr);
    if (!choice) return nullptr;
    name = choice->name;
    Opened<File> opened = open(*choice);
    if (opened) return std::move(opened.file);
    failed = FailedFile{choice->name, opened.error};
  }
}

std::unique_ptr<ByteSource> ask_input(const ConversionFiles& files, ConversionDialogue& dialogue,
                                      ConversionReport& report) {
  std::optional<FailedFile> failed;
  std::unique_ptr<ByteSource> in =
      open_as_asked<ByteSource>([&](const FailedFile* f) { return dialogue.input(f); },
                                [&](const FileChoice& c) { return open_input(files, c); }, report.input_name, failed);
  if (!in) {
    report.status = ConversionStatus::input_not_opened;
    if (failed) report.failure = failed->error;
  }
  return in;
}

std::unique_ptr<ByteSink> ask_output(const ConversionFiles& files, ConversionDialogue& dialogue,
                                     const std::string& proposed, bool controls_replaced, ConversionReport& report) {
  std::optional<FailedFile> failed;
  std::unique_ptr<ByteSink> out =
      open_as_asked<ByteSink>([&](const FailedFile* f) { return dialogue.output(proposed, controls_replaced, f); },
                              [&](const FileChoice& c) { return create_output(files, c); }, report.output_name, failed);
  if (!out) {
    report.status = failed ? ConversionStatus::output_not_created : ConversionStatus::no_output;
    if (failed) report.failure = failed->error;
  }
  return out;
}

// Reading, coding and writing go on at once: the input is read ahead and
// the output written behind.  A stream is read as it comes, since a read
// of a pipe or a terminal may wait for ever, and a thread waiting there
// could not be stopped when the conversion ends before its input does.
std::unique_ptr<ByteSource> read_ahead(std::unique_ptr<ByteSource> in, const ThreadPlan& plan) {
  if (!plan.read_ahead || !in->size()) return in;
  return std::make_unique<ReadAheadSource>(std::move(in));
}

// Blocks of the ring that writes behind: none writes at once.
size_t write_behind_blocks(const ThreadPlan& plan) { return plan.write_behind ? 8 : 0; }

ConversionStatus encoding_verdict(EncodeStatus status, bool closed) {
  if (status == EncodeStatus::too_large) return ConversionStatus::too_large;  // it grew while being read
  if (status == EncodeStatus::write_error || !closed) return ConversionStatus::write_error;
  if (status == EncodeStatus::read_error) return ConversionStatus::read_error;
  return ConversionStatus::completed;
}

ConversionStatus decoding_verdict(DecodeStatus status) {
  switch (status) {
    case DecodeStatus::good: return ConversionStatus::completed;
    case DecodeStatus::checksum_bad: return ConversionStatus::checksum_bad;
    case DecodeStatus::trailer_failure: return ConversionStatus::trailer_failure;
    case DecodeStatus::read_error: return ConversionStatus::read_error;
    case DecodeStatus::write_error: return ConversionStatus::write_error;
  }
  return ConversionStatus::trailer_failure;
}

}  // namespace

ConversionReport run_encoding(const ConversionFiles& files, ConversionDialogue& dialogue) {
  ConversionReport report;
  std::unique_ptr<ByteSource> in = ask_input(files, dialogue, report);
  if (!in) return report;
  // Refused before an output is asked for, so nothing is written or replaced.
  if (!fits_the_format(*in)) {
    report.status = ConversionStatus::too_large;
    return report;
  }
  std::unique_ptr<ByteSink> out = ask_output(files, dialogue, "", false, report);
  if (!out) return report;

  dialogue.converting(report.input_name, report.output_name);
  ThreadPlan plan = plan_threads(in->size());
  in = read_ahead(std::move(in), plan);
  WriteBehindSink behind(std::move(out), write_behind_blocks(plan));
  EncodeOutcome outcome = encode_stream(*in, behind, report.input_name);
  in.reset();
  // A failed encoding leaves no output: the file it would replace stays.
  bool closed = true;
  if (outcome.status == EncodeStatus::ok) closed = behind.finish();
  else behind.discard();
  // A failed write is told late, yet it came before whatever else ended
  // the encoding after it (a stream that grew too large).
  if (behind.write_failed()) outcome.status = EncodeStatus::write_error;
  report.binary_bytes = outcome.sums.n;
  report.status = encoding_verdict(outcome.status, closed);
  if (report.status == ConversionStatus::write_error) report.failure = FileError{behind.error()};
  return report;
}

ConversionReport run_decoding(const ConversionFiles& files, ConversionDialogue& dialogue, DecodeEvents& events) {
  ConversionReport report;
  std::unique_ptr<ByteSource> in = ask_input(files, dialogue, report);
  if (!in) return report;
  ThreadPlan plan = plan_threads(in->size());
  in = read_ahead(std::move(in), plan);
  ByteReader reader(*in);
  std::optional<std::string> header = scan_header(reader);
  if (!header) {
    report.status = reader.read_error() ? ConversionStatus::read_error : ConversionStatus::no_header;
    return report;
  }
  bool controls_replaced = false;
  std::string proposed = output_name_from_header(*header, &controls_replaced);
  std::unique_ptr<ByteSink> out = ask_output(files, dialogue, proposed, controls_replaced, report);
  if (!out) return report;

  dialogue.converting(report.input_name, report.output_name);
  WriteBehindSink behind(std::move(out), write_behind_blocks(plan));
  DecodeOutcome outcome = decode_stream(reader, behind, events);
  // The output of a decoding that failed to read or write is not kept: the
  // file it would replace stays.  A bad verdict keeps it, for what it holds.
  bool failed = outcome.status == DecodeStatus::read_error || outcome.status == DecodeStatus::write_error;
  bool closed = !failed && behind.finish();
  if (failed) behind.discard();
  report.binary_bytes = outcome.bytes_kept;
  // A write that failed behind the decoder's back came first.
  if (!closed && behind.write_failed()) outcome.status = DecodeStatus::write_error;
  report.status = closed || failed ? decoding_verdict(outcome.status) : ConversionStatus::write_error;
  if (report.status == ConversionStatus::write_error) report.failure = FileError{behind.error()};
  return report;
}

}  // namespace coder
