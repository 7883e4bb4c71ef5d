#include "files/contest_log.h"

#include "core/program_end.h"

namespace qso {

namespace {

constexpr const char* kLogName = "CONTSTLG";

void check(DiskStatus status) {
  if (status != DiskStatus::ok) fault(faultMessage(status));
}

}  // namespace

void ContestLog::open() {
  if (file_) return;
  DiskStatus existed = disk_.exists(kLogName);
  if (existed != DiskStatus::notFound) check(existed);
  std::unique_ptr<RecordFile> file;
  check(disk_.openRecordFile(kLogName, &file));
  file_ = std::move(file);
  // A new log's name must reach the disk too, or its flushed records
  // could vanish with it.
  if (existed == DiskStatus::notFound) check(disk_.flushFolder());
}

void ContestLog::close() { file_.reset(); }

void ContestLog::writeQsoRecord(int n, const QsoRecord& record) {
  if (n < 1) fault("Bad record number");
  // A QSO is never dropped because a save left the log closed.
  open();
  std::uint64_t offset = static_cast<std::uint64_t>(n - 1) * kQsoRecordSize;
  check(file_->writeAt(offset, formatQsoRecord(record)));
  // The record must survive a power cut once the prompt comes back.
  check(file_->flush());
}

QsoRecord ContestLog::readQsoRecord(int n) {
  if (n < 1) fault("Bad record number");
  open();
  std::string bytes;
  check(file_->readAt(static_cast<std::uint64_t>(n - 1) * kQsoRecordSize, kQsoRecordSize, &bytes));
  return parseQsoRecord(bytes);
}

}  // namespace qso
