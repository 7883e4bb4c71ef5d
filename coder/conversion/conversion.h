// One encoding or one decoding, from opening the input to the verdict, for
// both front ends: the menu's dialogues and batch mode.  The front end
// answers what the conversion asks (which files) and words its report.
#pragma once
#include <cstdint>
#include <optional>
#include <string>

#include "codec/byte_io.h"
#include "codec/decoder.h"
#include "files/file_store.h"

namespace coder {

// How both front ends say that an input is more than the trailer can count.
inline constexpr const char* too_large_for_format = "File too large for this format (4 GiB or more)";

// Where a conversion's files are: the store, and in batch mode the
// program's standard streams.
struct ConversionFiles {
  FileStore& store;
  ByteSource* standard_input = nullptr;
  ByteSink* standard_output = nullptr;
};

// A file the front end chose.
struct FileChoice {
  std::string name;
  CreateMode mode = CreateMode::new_only;  // for an output
  bool standard_stream = false;            // batch mode's "-": standard input or output, no file
};

// A file that did not open, as the front end is told when it is asked again.
struct FailedFile {
  std::string name;
  FileError error;
};

// What a conversion asks its front end, and tells it on the way.  Nothing
// for an answer stops the conversion.
class ConversionDialogue {
 public:
  virtual ~ConversionDialogue() = default;
  // The input to read; asked again after one that did not open.
  virtual std::optional<FileChoice> input(const FailedFile* failed) = 0;
  // The output to write, once the input is open (and, for a decoding, its
  // header found).  proposed: the name the header asks for (empty when it
  // names none, and for an encoding); controls_replaced: whether control
  // characters in it became "_".  Asked again after one that could not be
  // created.
  virtual std::optional<FileChoice> output(const std::string& proposed, bool controls_replaced,
                                           const FailedFile* failed) = 0;
  // Both files are open: the conversion begins.
  virtual void converting(const std::string& /*input*/, const std::string& /*output*/) {}
};

enum class ConversionStatus {
  completed,           // encoded, or decoded and judged good
  checksum_bad,        // decoded: the trailer's counts or checksums differ
  trailer_failure,     // decoded: the trailer is missing or malformed
  no_header,           // the input ended before any header
  no_output,           // the front end chose no output
  input_not_opened,    // the front end stopped asking; failure says why the last one failed
  output_not_created,  // likewise
  too_large,           // more than the trailer can count: refused before any output, or a stream cut short
  read_error,
  write_error,
};

struct ConversionReport {
  ConversionStatus status = ConversionStatus::completed;
  std::string input_name, output_name;  // as chosen; empty until chosen
  // Of a finished conversion: the binary file's bytes, read by an encoding,
  // written by a decoding.
  uint64_t binary_bytes = 0;
  FileError failure;  // input_not_opened, output_not_created: why
};

// Opens the input, refuses one too large before an output is asked for,
// creates the output, encodes, closes both and judges.
ConversionReport run_encoding(const ConversionFiles& files, ConversionDialogue& dialogue);

// Opens the input, finds the header, creates the output under the name the
// front end chooses, decodes (telling events of each fault in the data),
// closes both and judges by the trailer.
ConversionReport run_decoding(const ConversionFiles& files, ConversionDialogue& dialogue, DecodeEvents& events);

}  // namespace coder
