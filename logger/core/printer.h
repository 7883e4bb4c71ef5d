// The line printer of the hard copy.
#pragma once

#include <chrono>
#include <string>
#include <string_view>

namespace qso {

class Printer {
 public:
  virtual ~Printer() = default;
  // One line; the printer adds CR LF.  A printer fault ends the run.
  virtual void printLine(std::string_view line) = 0;
};

// Appends CR LF lines to a file or device, opened on first use so a run
// without hard copy never touches it.  A line that the printer has not
// taken within the limit (a printer switched off, a FIFO nobody reads) is
// a "Device timeout"; a slow printer that takes each line within the limit
// is waited for.  A regular file takes its lines at once, as a disk does.
class FilePrinter : public Printer {
 public:
  static constexpr std::chrono::milliseconds kTimeout{10000};

  explicit FilePrinter(std::string path, std::chrono::milliseconds limit = kTimeout)
      : path_(std::move(path)), limit_(limit) {}
  ~FilePrinter() override;
  FilePrinter(const FilePrinter&) = delete;
  FilePrinter& operator=(const FilePrinter&) = delete;
  // Every fault names the printer: "Device fault - /dev/lp0".
  void printLine(std::string_view line) override;

 private:
  using Deadline = std::chrono::steady_clock::time_point;
  void open(Deadline deadline);
  // Waits until the printer may take more, or false at the deadline.
  bool waitReady(Deadline deadline) const;
  [[noreturn]] void fail(const char* fault) const;

  std::string path_;
  std::chrono::milliseconds limit_;
  int fd_ = -1;
  bool device_ = false;  // a character device, such as /dev/lp0
};

}  // namespace qso
