// The line printer of the hard copy.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace qso {

class Printer {
 public:
  virtual ~Printer() = default;
  // One line; the printer adds CR LF.  A printer fault ends the run.
  virtual void printLine(std::string_view line) = 0;
};

// Appends CR LF lines to a file or device, flushed line by line, opened on
// first use so a run without hard copy never touches it.
class FilePrinter : public Printer {
 public:
  explicit FilePrinter(std::string path) : path_(std::move(path)) {}
  ~FilePrinter() override;
  void printLine(std::string_view line) override;

 private:
  std::string path_;
  std::FILE* file_ = nullptr;
};

// The printer path: $QSOKEEPER_PRINTER, or HARDCOPY in the current folder.
std::string printerPath();

// A printer for tests: keeps the lines.
class RecordingPrinter : public Printer {
 public:
  void printLine(std::string_view line) override { lines.emplace_back(line); }
  std::vector<std::string> lines;
};

}  // namespace qso
