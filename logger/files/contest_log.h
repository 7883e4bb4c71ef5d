// The contest log file "CONTSTLG" (record n is QSO number n) and its
// companion "CONTSTLX", written together.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "contest/contest_state.h"
#include "contest/disk.h"
#include "contest/qso_companion.h"
#include "contest/qso_record.h"
#include "files/contest_journal.h"

namespace qso {

class ContestLog {
 public:
  // `state` is the contest the log is of: its sheets and name tell which
  // companion records belong to it.
  ContestLog(Disk& disk, const ContestState& state) : disk_(disk), state_(state) {}

  // Opens both files for record access; a missing file is created empty, an
  // existing log is kept as it is.  The first opening settles an edit that
  // was cut off before its save counted (see rewriteQso).  A file fault
  // ends the run.
  void open();
  // Flushes what was written unflushed first.
  void close();
  // Puts on the disk the records written since the last flush: before a
  // save of the pair, which empties the journal that held them.
  void flush();
  bool isOpen() const { return log_ != nullptr; }
  // Between saves a record is made durable by the journal's entry: it is
  // then written here unflushed and handed to `pending` as well.
  void journalTo(std::vector<JournalRecord>* pending) { journal_ = pending; }

  // Writes record n (n >= 1) and its companion (whose identity fields are
  // filled in here), both on the disk when it returns; past the end the
  // files grow.
  void writeQso(int n, const QsoRecord& record, QsoCompanion companion);
  // The same for an edit of a logged QSO: the record as it was is kept in
  // the journal first, so that the next start puts it back unless the save
  // of the tables as they are now (`tablesBefore` was theirs before the
  // edit) counted.
  void rewriteQso(int n, const QsoRecord& record, QsoCompanion companion, std::uint32_t tablesBefore);

  // Reads record n with its padding; past the end it reads as 47 zero bytes.
  QsoRecord readQsoRecord(int n);
  // The companion of record n, when it is believed.
  std::optional<QsoCompanion> readCompanion(int n);
  // The sheet QSO n was logged on, 0 when it cannot be told (sheetOfRecord).
  int recordSheet(int n);

 private:
  std::string logBytes(int n);
  void openFiles();
  void settleCutOffEdit();

  Disk& disk_;
  const ContestState& state_;
  std::unique_ptr<RecordFile> log_, companions_;
  CompanionLayout layout_;
  bool settled_ = false;
  std::vector<JournalRecord>* journal_ = nullptr;
  bool unflushed_ = false;
};

// Whether the log on `disk` holds a record for each of QSOs 1 to
// `qsoCount`: one that lies past its end, or begins with a zero byte (a
// hole never written), is missing.  Reads only.
DiskStatus checkLogHoldsQsos(Disk& disk, int qsoCount);

}  // namespace qso
