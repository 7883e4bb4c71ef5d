#include "files/disk.h"

#include "core/program_end.h"
#include "core/system_error.h"

namespace qso {

namespace {

const char* textOf(DiskFault fault) {
  switch (fault) {
    case DiskFault::none:
    case DiskFault::damaged:
    case DiskFault::link: return "";
    case DiskFault::notFound: return plainWords(SystemError::notFound);
    case DiskFault::diskFull: return plainWords(SystemError::diskFull);
    case DiskFault::permissionDenied: return plainWords(SystemError::permissionDenied);
    case DiskFault::pathAccess: return plainWords(SystemError::pathAccess);
    case DiskFault::pathNotFound: return "Path not found";
    case DiskFault::pastEnd: return "Input past end of file";
    case DiskFault::badRecordNumber: return "Bad record number";
    case DiskFault::ioError: break;
  }
  return plainWords(SystemError::ioError);
}

}  // namespace

DiskStatus DiskStatus::damaged(std::string file, std::string what, int line) {
  DiskStatus status(DiskFault::damaged, std::move(file));
  status.what_ = std::move(what);
  status.line_ = line;
  return status;
}

DiskStatus DiskStatus::link(std::string file, std::string where) {
  DiskStatus status(DiskFault::link, std::move(file));
  status.what_ = std::move(where);
  return status;
}

std::string DiskStatus::message() const {
  if (ok()) return "";
  std::string text;
  if (fault_ == DiskFault::damaged) {
    text = file_ + (line_ > 0 ? " LINE " + std::to_string(line_) : "") + " DAMAGED: " + what_;
  } else if (fault_ == DiskFault::link) {
    text = file_ + " IS A LINK: " + what_;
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

DiskStatus statusOfErrno(int error, std::string file) {
  switch (systemErrorOf(error)) {
    case SystemError::notFound: return {DiskFault::notFound, std::move(file)};
    case SystemError::diskFull: return {DiskFault::diskFull, std::move(file)};
    case SystemError::permissionDenied: return {DiskFault::permissionDenied, std::move(file)};
    case SystemError::pathAccess: return {DiskFault::pathAccess, std::move(file)};
    case SystemError::ioError: break;
  }
  return {DiskFault::ioError, std::move(file)};
}

void check(const DiskStatus& status) {
  if (!status.ok()) fault(status.message());
}

}  // namespace qso
