#pragma once
#include <string>
#include <vector>

#include "codec/byte_io.h"
#include "files/file_store.h"

namespace coder {

// The program's standard streams, as the batch conversion sees them.
struct BatchStreams {
  FileStore& files;
  ByteSource& standard_input;
  ByteSink& standard_output;
  ByteSink& errors;  // standard error
};

// One conversion without the screen, from the command-line arguments (the
// program name not included):
//   -e INPUT [OUTPUT]   encode; OUTPUT defaults to standard output
//   -d INPUT [OUTPUT]   decode; OUTPUT defaults to the name in the header
//   -f                  overwrite an existing OUTPUT
//   -h, --help          usage
//   --version           the program's version
// "-" names standard input or output.  Returns the exit status: 0 for a
// completed encoding or a decoding judged good, 1 for any other outcome,
// 2 for wrong arguments.
int run_batch(const std::vector<std::string>& args, BatchStreams& io);

extern const char* const batch_usage;

}  // namespace coder
