#include "files/disk.h"

#include "core/program_end.h"

namespace qso {

namespace {

const char* textOf(DiskFault fault) {
  switch (fault) {
    case DiskFault::none:
    case DiskFault::damaged:
      return "";
    case DiskFault::notFound:
      return "File not found";
    case DiskFault::diskFull:
      return "Disk full";
    case DiskFault::permissionDenied:
      return "Permission denied";
    case DiskFault::pathAccess:
      return "Path/File access error";
    case DiskFault::pastEnd:
      return "Input past end of file";
    case DiskFault::badRecordNumber:
      return "Bad record number";
    case DiskFault::ioError:
      break;
  }
  return "Device I/O error";
}

}  // namespace

DiskStatus DiskStatus::damaged(std::string file, std::string what, int line) {
  DiskStatus status(DiskFault::damaged, std::move(file));
  status.what_ = std::move(what);
  status.line_ = line;
  return status;
}

std::string DiskStatus::message() const {
  if (ok()) return "";
  std::string text;
  if (fault_ == DiskFault::damaged) {
    text = file_ + (line_ > 0 ? " LINE " + std::to_string(line_) : "") + " DAMAGED: " + what_;
  } else {
    text = std::string(textOf(fault_)) + " - " + file_;
  }
  if (!then_.empty()) text += "; " + then_;
  return text;
}

DiskStatus DiskStatus::andThen(const DiskStatus& other) const {
  DiskStatus both = *this;
  std::string more = other.message();
  both.then_ = both.then_.empty() ? more : both.then_ + "; " + more;
  return both;
}

void check(const DiskStatus& status) {
  if (!status.ok()) fault(status.message());
}

}  // namespace qso
