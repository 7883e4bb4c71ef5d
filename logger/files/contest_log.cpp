#include "files/contest_log.h"

#include <algorithm>

#include "contest/file_names.h"

namespace qso {

namespace {

std::uint64_t logOffset(int n) { return static_cast<std::uint64_t>(n - 1) * kQsoRecordSize; }

// Opens `name` for record access, creating it when missing; whether it was.
bool openOrCreate(Disk& disk, const char* name, std::unique_ptr<RecordFile>* file) {
  DiskStatus existed = disk.exists(name);
  if (existed != DiskFault::notFound) check(existed);
  check(disk.openRecordFile(name, file));
  return existed == DiskFault::notFound;
}

}  // namespace

void ContestLog::openFiles() {
  std::unique_ptr<RecordFile> log, companions;
  bool created = openOrCreate(disk_, kLogFileName, &log);
  created |= openOrCreate(disk_, kCompanionFileName, &companions);

  std::string header;
  check(companions->readAt(0, kCompanionHeaderSize, &header));
  if (std::optional<CompanionLayout> layout = parseCompanionHeader(header)) {
    layout_ = *layout;
  } else {
    // New, or its header damaged: this version's layout.  A record in it
    // is still believed only where it proves itself.
    layout_ = CompanionLayout();
    check(companions->writeAt(0, formatCompanionHeader(layout_)));
    check(companions->flush());
  }
  // A new file's name must reach the disk too, or its flushed records
  // could vanish with it.
  if (created) check(disk_.flushFolder());
  log_ = std::move(log);
  companions_ = std::move(companions);
}

void ContestLog::open() {
  if (log_) return;
  openFiles();
  if (!settled_) {
    settled_ = true;
    settleCutOffEdit();
  }
}

void ContestLog::flush() {
  if (!unflushed_ || !log_) return;
  check(companions_->flush());
  check(log_->flush());
  unflushed_ = false;
}

void ContestLog::close() {
  flush();
  log_.reset();
  companions_.reset();
}

// An edit journalled but not known to have counted: when the tables are as
// they were before it, its save never counted, and its record goes back to
// what it was.  A journal of another contest, or of a record past the log,
// is dropped.
void ContestLog::settleCutOffEdit() {
  std::string bytes;
  check(companions_->readAt(CompanionLayout::journalOffset(), static_cast<std::size_t>(layout_.journalSize()), &bytes));
  std::optional<EditJournal> journal = parseEditJournal(bytes, layout_);
  if (!journal) return;
  if (journal->contestCheck == contestCheckOf(state_) && journal->qso < state_.nextQsoNumber) {
    std::uint32_t tables = tablesCheck(state_);
    if (tables == journal->tablesAfter || tables != journal->tablesBefore) return;  // it counted
    check(companions_->writeAt(layout_.recordOffset(journal->qso), journal->companionRecord));
    check(log_->writeAt(logOffset(journal->qso), journal->logRecord));
    check(companions_->flush());
    check(log_->flush());
  }
  check(companions_->writeAt(CompanionLayout::journalOffset(),
                             std::string(static_cast<std::size_t>(layout_.journalSize()), '\0')));
  check(companions_->flush());
}

void ContestLog::writeQso(int n, const QsoRecord& record, QsoCompanion companion) {
  if (n < 1) check({DiskFault::badRecordNumber, kLogFileName});
  // A QSO is never dropped because a save left the log closed.
  open();
  std::string bytes = formatQsoRecord(record);
  companion.qso = n;
  companion.logCheck = logRecordCheck(bytes);
  companion.contestCheck = contestCheckOf(state_);
  // Either may reach the disk first: a companion is believed only beside
  // the very record it names.
  std::string companionBytes = formatQsoCompanion(companion, layout_.recordSize);
  check(companions_->writeAt(layout_.recordOffset(n), companionBytes));
  check(log_->writeAt(logOffset(n), bytes));
  if (journal_) {
    // The journal's entry carries them to the disk; the next save flushes them.
    journal_->push_back({n, bytes, static_cast<std::uint32_t>(layout_.recordOffset(n)), std::move(companionBytes)});
    unflushed_ = true;
    return;
  }
  // Both must survive a power cut once the prompt comes back.
  check(companions_->flush());
  check(log_->flush());
}

void ContestLog::rewriteQso(int n, const QsoRecord& record, QsoCompanion companion, std::uint32_t tablesBefore) {
  if (n < 1) check({DiskFault::badRecordNumber, kLogFileName});
  open();
  EditJournal journal;
  journal.qso = n;
  journal.tablesBefore = tablesBefore;
  journal.tablesAfter = tablesCheck(state_);
  journal.contestCheck = contestCheckOf(state_);
  journal.logRecord = logBytes(n);
  check(companions_->readAt(layout_.recordOffset(n), static_cast<std::size_t>(layout_.recordSize),
                            &journal.companionRecord));
  check(companions_->writeAt(CompanionLayout::journalOffset(), formatEditJournal(journal, layout_)));
  check(companions_->flush());
  writeQso(n, record, std::move(companion));
}

std::string ContestLog::logBytes(int n) {
  if (n < 1) check({DiskFault::badRecordNumber, kLogFileName});
  open();
  std::string bytes;
  check(log_->readAt(logOffset(n), kQsoRecordSize, &bytes));
  bytes.resize(kQsoRecordSize, '\0');
  return bytes;
}

QsoRecord ContestLog::readQsoRecord(int n) { return parseQsoRecord(logBytes(n)); }

std::optional<QsoCompanion> ContestLog::readCompanion(int n) {
  std::string record = logBytes(n);
  std::string bytes;
  check(companions_->readAt(layout_.recordOffset(n), static_cast<std::size_t>(layout_.recordSize), &bytes));
  std::optional<QsoCompanion> companion = parseQsoCompanion(bytes);
  if (!companion || !companionFits(*companion, n, record, state_)) return std::nullopt;
  return companion;
}

int ContestLog::recordSheet(int n) { return sheetOfRecord(state_, n, logBytes(n), readCompanion(n)); }

DiskStatus checkLogHoldsQsos(Disk& disk, int qsoCount) {
  // Records behind the QSOs the save counts are never read; those before
  // are looked at as they are read, a part at a time.
  constexpr std::size_t kSize = kQsoRecordSize;
  int seen = 0, missing = 0;
  std::string torn;  // a record the parts cut in two
  auto look = [&](std::string_view record) {
    ++seen;
    // A hole the file system filled is zero bytes from end to end; a
    // typed field may begin with any byte, a zero one too.
    if (record[0] == '\0' && record.find_first_not_of('\0') == std::string_view::npos) ++missing;
  };
  DiskStatus read = disk.readStartInParts(
      kLogFileName, static_cast<std::uint64_t>(std::max(qsoCount, 0)) * kQsoRecordSize, [&](std::string_view part) {
        if (!torn.empty()) {
          std::size_t take = std::min(kSize - torn.size(), part.size());
          torn.append(part.substr(0, take));
          part.remove_prefix(take);
          if (torn.size() < kSize) return;
          look(torn);
          torn.clear();
        }
        for (; part.size() >= kSize && seen < qsoCount; part.remove_prefix(kSize)) look(part.substr(0, kSize));
        if (seen < qsoCount) torn.assign(part);
      });
  if (!read.ok() && read != DiskFault::notFound) return read;
  missing += std::max(qsoCount - seen, 0);
  if (missing == 0) return {};
  return DiskStatus::damaged(
      kLogFileName, std::to_string(missing) + " OF THE " + std::to_string(qsoCount) + " QSO RECORDS ARE MISSING");
}

}  // namespace qso
