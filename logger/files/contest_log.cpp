#include "files/contest_log.h"

#include "files/file_names.h"

namespace qso {

namespace {

constexpr const char* kLogName = kLogFileName;

}  // namespace

void ContestLog::open() {
  if (file_) return;
  DiskStatus existed = disk_.exists(kLogName);
  if (existed != DiskFault::notFound) check(existed);
  std::unique_ptr<RecordFile> file;
  check(disk_.openRecordFile(kLogName, &file));
  file_ = std::move(file);
  // A new log's name must reach the disk too, or its flushed records
  // could vanish with it.
  if (existed == DiskFault::notFound) check(disk_.flushFolder());
}

void ContestLog::close() { file_.reset(); }

void ContestLog::writeQsoRecord(int n, const QsoRecord& record) {
  if (n < 1) check({DiskFault::badRecordNumber, kLogName});
  // A QSO is never dropped because a save left the log closed.
  open();
  std::uint64_t offset = static_cast<std::uint64_t>(n - 1) * kQsoRecordSize;
  check(file_->writeAt(offset, formatQsoRecord(record)));
  // The record must survive a power cut once the prompt comes back.
  check(file_->flush());
}

DiskStatus checkLogHoldsQsos(Disk& disk, int qsoCount) {
  std::string log;
  DiskStatus read = disk.readFile(kLogName, &log);
  if (!read.ok() && read != DiskFault::notFound) return read;
  int missing = 0;
  for (int n = 1; n <= qsoCount; ++n) {
    std::size_t at = static_cast<std::size_t>(n - 1) * kQsoRecordSize;
    if (log.size() < at + kQsoRecordSize ||
        log.find_first_not_of('\0', at) >= at + kQsoRecordSize)
      ++missing;
  }
  if (missing == 0) return {};
  return DiskStatus::damaged(kLogName, std::to_string(missing) + " OF THE " + std::to_string(qsoCount) +
                                           " QSO RECORDS ARE MISSING");
}

QsoRecord ContestLog::readQsoRecord(int n) {
  if (n < 1) check({DiskFault::badRecordNumber, kLogName});
  open();
  std::string bytes;
  check(file_->readAt(static_cast<std::uint64_t>(n - 1) * kQsoRecordSize, kQsoRecordSize, &bytes));
  return parseQsoRecord(bytes);
}

}  // namespace qso
