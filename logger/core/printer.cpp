#include "printer.h"

#include <cstdlib>

#include "program_end.h"

namespace qso {

FilePrinter::~FilePrinter() {
  if (file_) std::fclose(file_);
}

void FilePrinter::printLine(std::string_view line) {
  if (!file_) {
    file_ = std::fopen(path_.c_str(), "ab");
    if (!file_) fault("Device unavailable");
  }
  bool written = std::fwrite(line.data(), 1, line.size(), file_) == line.size() &&
                 std::fwrite("\r\n", 1, 2, file_) == 2 && std::fflush(file_) == 0;
  if (!written) fault("Device fault");
}

std::string printerPath() {
  const char* path = std::getenv("QSOKEEPER_PRINTER");
  return path && *path ? path : "HARDCOPY";
}

}  // namespace qso
