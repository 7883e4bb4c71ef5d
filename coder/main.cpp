#include <unistd.h>

#include <clocale>
#include <cstdlib>
#include <cstdio>
#include <string>
#include <vector>

#include "app/menu.h"
#include "app/screen_layout.h"
#include "batch/batch.h"
#include "files/file_store.h"
#include "screen/curses_window.h"
#include "system/standard_descriptors.h"

namespace coder {
namespace {

int run_interactive() {
  // A terminal that cannot place the cursor is refused before it is touched.
  std::string refusal = terminal_refusal();
  if (!refusal.empty()) {
    std::fprintf(stderr, "%s\n", refusal.c_str());
    return 1;
  }
  int rows = 0, cols = 0;
  {
    CursesWindowLayer windows(layout::needed_rows, layout::needed_cols);
    rows = windows.rows();
    cols = windows.cols();
    if (rows >= layout::needed_rows && cols >= layout::needed_cols) {
      PosixFileStore files;
      CoderContext ctx{windows, files};
      run_textcoder(ctx);
      return 0;
    }
  }
  // Said once the screen is given back, so that it stays readable.
  std::fprintf(stderr, "%s\n", size_refusal(layout::needed_rows, layout::needed_cols, rows, cols).c_str());
  return 1;
}

}  // namespace
}  // namespace coder

int main(int argc, char** argv) {
  using namespace coder;
  // Before any file is opened; a stream the caller closed still fails when used.
  if (!sys::openStandardDescriptors(sys::ClosedStream::stillFailing)) {
    static const char text[] = "textcoder: cannot open /dev/null for a closed standard stream\n";
    ssize_t ignored = ::write(STDERR_FILENO, text, sizeof text - 1);  // lost if standard error is the closed one
    (void)ignored;
    std::_Exit(1);
  }
  if (argc > 1) {
    PosixFileStore files;
    FdSource in(STDIN_FILENO, false);
    FdSink out(STDOUT_FILENO, false);
    FdSink err(STDERR_FILENO, false);
    BatchStreams io{files, in, out, err};
    return run_batch(std::vector<std::string>(argv + 1, argv + argc), io);
  }
  std::setlocale(LC_ALL, "");
  return run_interactive();
}
