#include "batch/batch.h"

#include <cstdio>
#include <memory>
#include <optional>

#include "codec/decoder.h"
#include "codec/encoder.h"
#include "files/file_names.h"

namespace coder {

const char* const batch_usage =
    "usage: textcoder                       the full-screen program\n"
    "       textcoder -e [-f] INPUT [OUTPUT]  encode INPUT (OUTPUT: standard output if not given)\n"
    "       textcoder -d [-f] INPUT [OUTPUT]  decode INPUT (OUTPUT: the name in its header if not given)\n"
    "       textcoder -h                      this text\n"
    "  \"-\" stands for standard input or output; an existing OUTPUT is kept unless -f is given.\n"
    "  Exit status 0: encoding completed, or decoding judged good.\n";

namespace {

// Messages go to standard error with anything unprintable (a name taken
// from a header may hold terminal controls) shown as "?".
void say(BatchStreams& io, const std::string& text) {
  std::string clean = text;
  for (char& c : clean)
    if (c != '\n' && (static_cast<unsigned char>(c) < 32 || static_cast<unsigned char>(c) > 126)) c = '?';
  io.errors.write_all(reinterpret_cast<const uint8_t*>(clean.data()), clean.size());
}

struct Args {
  char mode = 0;  // 'e' or 'd'
  bool force = false;
  bool help = false;
  std::vector<std::string> names;
};

std::optional<Args> parse(const std::vector<std::string>& args, BatchStreams& io) {
  Args a;
  bool options_done = false;
  for (const std::string& arg : args) {
    if (!options_done && arg == "--") {
      options_done = true;
    } else if (!options_done && arg.size() > 1 && arg[0] == '-') {
      for (size_t i = 1; i < arg.size(); ++i) {
        char c = arg[i];
        if (c == 'e' || c == 'd') {
          if (a.mode && a.mode != c) {
            say(io, "textcoder: give only one of -e and -d\n");
            return std::nullopt;
          }
          a.mode = c;
        } else if (c == 'f') {
          a.force = true;
        } else if (c == 'h') {
          a.help = true;
        } else {
          say(io, std::string("textcoder: unknown option -") + c + "\n");
          return std::nullopt;
        }
      }
    } else {
      a.names.push_back(arg);
    }
  }
  if (a.help) return a;
  if (!a.mode) {
    say(io, "textcoder: give -e to encode or -d to decode\n");
    return std::nullopt;
  }
  if (a.names.empty() || a.names.size() > 2) {
    say(io, "textcoder: give an INPUT and at most one OUTPUT\n");
    return std::nullopt;
  }
  return a;
}

// The standard streams are not closed by the conversion.
class BorrowedSink : public ByteSink {
 public:
  explicit BorrowedSink(ByteSink& s) : s_(s) {}
  bool write_all(const uint8_t* buf, size_t n) override { return s_.write_all(buf, n); }
  bool finish() override { return true; }

 private:
  ByteSink& s_;
};

class BorrowedSource : public ByteSource {
 public:
  explicit BorrowedSource(ByteSource& s) : s_(s) {}
  long read_some(uint8_t* buf, size_t cap) override { return s_.read_some(buf, cap); }
  std::optional<uint64_t> size() const override { return s_.size(); }

 private:
  ByteSource& s_;
};

std::unique_ptr<ByteSource> open_in(const std::string& name, BatchStreams& io) {
  if (name == "-") return std::make_unique<BorrowedSource>(io.standard_input);
  Opened<ByteSource> in = io.files.open_input(name);
  if (!in) say(io, "textcoder: cannot open " + name + ": " + in.error.reason() + "\n");
  return std::move(in.file);
}

// Where an output name came from.  Only an OUTPUT on the command line may
// mean standard output; a name from a header, not chosen by the user, is
// always a file in the current folder, and even -f does not follow a
// symbolic link for it.
enum class NameFrom { command_line, header };

std::unique_ptr<ByteSink> create_out(const std::string& name, bool force, NameFrom from, BatchStreams& io) {
  const bool from_header = from == NameFrom::header;
  if (name == "-" && !from_header) return std::make_unique<BorrowedSink>(io.standard_output);
  if (!force && io.files.exists(name)) {
    say(io, "textcoder: " + name + " exists; give -f to overwrite it\n");
    return nullptr;
  }
  CreateMode mode = !force ? CreateMode::new_only : from_header ? CreateMode::replace : CreateMode::replace_confirmed;
  Opened<ByteSink> out = io.files.create_output(name, mode);
  if (!out) say(io, "textcoder: cannot create " + name + ": " + out.error.reason() + "\n");
  return std::move(out.file);
}

int encode(const Args& a, BatchStreams& io) {
  const std::string& in_name = a.names[0];
  if (in_name.empty() || in_name.size() > max_file_name) {
    say(io, "textcoder: the header carries the input name, which must be 1 to 25 characters: " + in_name + "\n");
    return 1;
  }
  std::unique_ptr<ByteSource> in = open_in(in_name, io);
  if (!in) return 1;
  // Refused before the output is created; a stream is stopped on the way.
  if (!fits_the_format(*in)) {
    say(io, std::string("textcoder: ") + too_large_for_format + " - " + in_name + "\n");
    return 1;
  }
  std::string out_name = a.names.size() > 1 ? a.names[1] : "-";
  std::unique_ptr<ByteSink> out = create_out(out_name, a.force, NameFrom::command_line, io);
  if (!out) return 1;
  EncodeOutcome outcome = encode_stream(*in, *out, in_name);
  bool closed = out->finish();
  if (outcome.status == EncodeStatus::too_large) {
    say(io, std::string("textcoder: ") + too_large_for_format + " - " + in_name + "\n");
    return 1;
  }
  if (outcome.status == EncodeStatus::write_error || !closed) {
    say(io, "textcoder: error writing " + out_name + "\n");
    return 1;
  }
  if (outcome.status == EncodeStatus::read_error) {
    say(io, "textcoder: error reading " + in_name + "\n");
    return 1;
  }
  return 0;
}

struct StderrEvents : DecodeEvents {
  explicit StderrEvents(BatchStreams& io) : io_(io) {}
  void z_inside_group() override { say(io_, "textcoder: z not on word boundary\n"); }
  void out_of_range(uint8_t byte) override {
    char text[64];
    std::snprintf(text, sizeof text, "textcoder: Input Character out of range %02x\n", byte);
    say(io_, text);
  }
  BatchStreams& io_;
};

int decode(const Args& a, BatchStreams& io) {
  const std::string& in_name = a.names[0];
  std::unique_ptr<ByteSource> in = open_in(in_name, io);
  if (!in) return 1;
  ByteReader reader(*in);
  std::optional<std::string> header = scan_header(reader);
  if (!header) {
    say(io, reader.read_error() ? "textcoder: error reading " + in_name + "\n"
                                     : "textcoder: EOF Found during Header Scan\n");
    return 1;
  }
  NameFrom from = a.names.size() < 2 ? NameFrom::header : NameFrom::command_line;
  bool controls_replaced = false;
  std::string out_name = from == NameFrom::header ? output_name_from_header(*header, &controls_replaced) : a.names[1];
  if (out_name.empty()) {
    say(io, "textcoder: the header names no file; give an OUTPUT\n");
    return 1;
  }
  if (controls_replaced)
    say(io, "textcoder: control characters in the header's name were replaced by _: " + out_name + "\n");
  std::unique_ptr<ByteSink> out = create_out(out_name, a.force, from, io);
  if (!out) return 1;
  StderrEvents events(io);
  DecodeOutcome outcome = decode_stream(reader, *out, events);
  if (!out->finish()) outcome.status = DecodeStatus::write_error;
  switch (outcome.status) {
    case DecodeStatus::good: return 0;
    case DecodeStatus::checksum_bad: say(io, "textcoder: " + out_name + ": File Checksum Bad\n"); break;
    case DecodeStatus::trailer_failure:
      say(io, "textcoder: " + out_name + ": Failure reading Trailer Line\n");
      break;
    case DecodeStatus::read_error: say(io, "textcoder: error reading " + in_name + "\n"); break;
    case DecodeStatus::write_error: say(io, "textcoder: error writing " + out_name + "\n"); break;
  }
  return 1;
}

}  // namespace

int run_batch(const std::vector<std::string>& args, BatchStreams& io) {
  std::optional<Args> a = parse(args, io);
  if (!a) {
    say(io, batch_usage);
    return 2;
  }
  if (a->help) {
    static const std::string usage = batch_usage;
    io.standard_output.write_all(reinterpret_cast<const uint8_t*>(usage.data()), usage.size());
    return 0;
  }
  return a->mode == 'e' ? encode(*a, io) : decode(*a, io);
}

}  // namespace coder
