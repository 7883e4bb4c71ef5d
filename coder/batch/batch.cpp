#include "batch/batch.h"

#include <cstdio>
#include <memory>
#include <optional>

#include "conversion/conversion.h"
#include "files/file_names.h"
#include "project_version.h"

namespace coder {

const char* const batch_usage =
    "Usage: textcoder                          the full-screen program\n"
    "       textcoder -e [-f] INPUT [OUTPUT]   encode INPUT\n"
    "       textcoder -d [-f] INPUT [OUTPUT]   decode INPUT\n"
    "       textcoder -h | --help | --version\n"
    "Turns files into lines of 7-bit text for a packet-radio bulletin board, and\n"
    "back: base-85 between a header with the file's name and a checksum trailer.\n"
    "\n"
    "  -e          encode; OUTPUT is standard output if not given\n"
    "  -d          decode; OUTPUT is the name in the header if not given\n"
    "  -f          overwrite an existing OUTPUT (it is kept otherwise)\n"
    "  -h, --help  show this help and end\n"
    "  --version   show the version and end\n"
    "\"-\" stands for standard input or output. Exit status: 0 for an encoding\n"
    "completed or a decoding judged good, 1 otherwise, 2 for a wrong command line.\n"
    "\n"
    "The manual: man textcoder\n";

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
  bool version = false;
  std::vector<std::string> names;
};

std::optional<Args> parse(const std::vector<std::string>& args, BatchStreams& io) {
  Args a;
  bool options_done = false;
  for (const std::string& arg : args) {
    if (!options_done && arg == "--") {
      options_done = true;
    } else if (!options_done && arg.rfind("--", 0) == 0) {
      if (arg == "--help") {
        a.help = true;
      } else if (arg == "--version") {
        a.version = true;
      } else {
        say(io, "textcoder: unknown option " + arg + "\n");
        return std::nullopt;
      }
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
  if (a.help || a.version) return a;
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

// The answers of the command line.  Only an OUTPUT given there may mean
// standard output; a name from a header, not chosen by the user, is always
// a file in the current folder, and even -f does not follow a symbolic link
// for it.
class BatchDialogue : public ConversionDialogue {
 public:
  BatchDialogue(const Args& a, BatchStreams& io) : a_(a), io_(io) {}
  std::optional<FileChoice> input(const FailedFile* failed) override {
    if (failed) return std::nullopt;
    const std::string& name = a_.names[0];
    return FileChoice{name, CreateMode::new_only, name == "-"};
  }
  std::optional<FileChoice> output(const std::string& proposed, bool controls_replaced,
                                   const FailedFile* failed) override {
    if (failed) return std::nullopt;
    if (a_.names.size() > 1 || a_.mode == 'e') {
      std::string name = a_.names.size() > 1 ? a_.names[1] : "-";  // an encoding goes to standard output
      if (name.empty() && a_.mode == 'd') return std::nullopt;     // as a header that names nothing
      return FileChoice{name, a_.force ? CreateMode::replace_confirmed : CreateMode::new_only, name == "-"};
    }
    if (proposed.empty()) return std::nullopt;
    if (controls_replaced)
      say(io_, "textcoder: control characters in the header's name were replaced by _: " + proposed + "\n");
    return FileChoice{proposed, a_.force ? CreateMode::replace : CreateMode::new_only};
  }

 private:
  const Args& a_;
  BatchStreams& io_;
};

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

// The report on standard error; the exit status.
int tell(BatchStreams& io, const ConversionReport& report) {
  const std::string& in = report.input_name;
  const std::string& out = report.output_name;
  switch (report.status) {
    case ConversionStatus::completed: return 0;
    case ConversionStatus::checksum_bad: say(io, "textcoder: " + out + ": File Checksum Bad\n"); break;
    case ConversionStatus::trailer_failure: say(io, "textcoder: " + out + ": Failure reading Trailer Line\n"); break;
    case ConversionStatus::no_header: say(io, "textcoder: EOF Found during Header Scan\n"); break;
    case ConversionStatus::no_output: say(io, "textcoder: the header names no file; give an OUTPUT\n"); break;
    case ConversionStatus::input_not_opened:
      say(io, "textcoder: cannot open " + in + ": " + report.failure.reason() + "\n");
      break;
    case ConversionStatus::output_not_created:
      if (report.failure.exists()) say(io, "textcoder: " + out + " exists; give -f to overwrite it\n");
      else say(io, "textcoder: cannot create " + out + ": " + report.failure.reason() + "\n");
      break;
    case ConversionStatus::too_large:
      say(io, std::string("textcoder: ") + too_large_for_format + " - " + in + "\n");
      break;
    case ConversionStatus::read_error: say(io, "textcoder: error reading " + in + "\n"); break;
    case ConversionStatus::write_error: {
      std::string reason = write_failure_reason(report.failure.system_error);
      say(io, "textcoder: " + (reason.empty() ? "error writing " + out : reason + " - " + out) + "\n");
      break;
    }
  }
  return 1;
}

int convert(const Args& a, BatchStreams& io) {
  if (a.mode == 'e' && (a.names[0].empty() || a.names[0].size() > max_file_name)) {
    say(io, "textcoder: the header carries the input name, which must be 1 to 25 characters: " + a.names[0] + "\n");
    return 1;
  }
  ConversionFiles files{io.files, &io.standard_input, &io.standard_output};
  BatchDialogue dialogue(a, io);
  if (a.mode == 'e') return tell(io, run_encoding(files, dialogue));
  StderrEvents events(io);
  return tell(io, run_decoding(files, dialogue, events));
}

}  // namespace

int run_batch(const std::vector<std::string>& args, BatchStreams& io) {
  std::optional<Args> a = parse(args, io);
  if (!a) {
    say(io, batch_usage);
    return 2;
  }
  if (a->help || a->version) {
    const std::string text = a->help ? batch_usage : std::string("textcoder ") + kProjectVersion + "\n";
    io.standard_output.write_all(reinterpret_cast<const uint8_t*>(text.data()), text.size());
    return 0;
  }
  return convert(*a, io);
}

}  // namespace coder
