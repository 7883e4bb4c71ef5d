#include "contest/disk.h"

#include <cstring>

#include "contest/contest_state.h"
#include "contest/program_end.h"
#include "contest/system_error.h"
#include "contest/file_names.h"
#include "contest/qso_companion.h"
#include "contest/qso_record.h"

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

std::uint64_t largestFileSize(const std::string& name) {
  constexpr std::uint64_t kMiB = 1 << 20;
  // The QSOs a log can hold: every one takes a slot of the dupe table;
  // the margin is for records an X or a cut-off entry left behind.
  constexpr std::uint64_t kMostRecords = kMaxSlots + 1024;
  // A save's own files under their temporary and spare names count as the file.
  std::string file = name;
  for (const char* suffix : {".NEW", ".OLD"})
    if (file.size() > std::strlen(suffix) && file.compare(file.size() - std::strlen(suffix), std::string::npos, suffix) == 0)
      file.resize(file.size() - std::strlen(suffix));
  if (file == kLogFileName) return kMostRecords * kQsoRecordSize;
  // A later version's records may be larger: room for four times these.
  if (file == kCompanionFileName) return 64 * 1024 + kMostRecords * 4 * kCompanionRecordSize;
  if (file == kSlotFileName) return static_cast<std::uint64_t>(kMaxSlots) * 6;
  // Every sheet with its full group of multipliers, and the final report.
  if (file == kStateFileName) return 16 * kMiB;
  // Every QSO of a team of many positions, each edited a few times.
  if (file == kTeamReceivedFileName || file == kTeamOutboxFileName) return 64 * kMiB;
  if (file == kRadioBandsFileName || file == kExportAnswersFileName) return kMiB;
  return 16 * kMiB;
}

DiskStatus tooLarge(const std::string& name, std::uint64_t size) {
  return DiskStatus::damaged(name, std::to_string(size) + " BYTES, LARGER THAN ANY CONTEST'S (AT MOST " +
                                       std::to_string(largestFileSize(name)) + ")");
}

DiskStatus Disk::readStart(const std::string& name, std::uint64_t size, std::string* contents) {
  DiskStatus status = readFile(name, contents);
  if (status.ok() && contents->size() > size) contents->resize(static_cast<std::size_t>(size));
  return status;
}

DiskStatus Disk::readStartInParts(const std::string& name, std::uint64_t size,
                                  const std::function<void(std::string_view part)>& use) {
  std::string contents;
  DiskStatus status = readStart(name, size, &contents);
  if (status.ok()) use(contents);
  return status;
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

bool present(Disk& disk, const char* name) {
  DiskStatus status = disk.exists(name);
  if (status == DiskFault::notFound) return false;
  check(status);
  return true;
}

}  // namespace qso
