// The contest log file "CONTSTLG": record n is QSO number n.
#pragma once

#include <memory>

#include "files/disk.h"
#include "files/qso_record.h"

namespace qso {

class ContestLog {
 public:
  explicit ContestLog(Disk& disk) : disk_(disk) {}

  // Opens the log for record access; a missing file is created empty, an
  // existing one is kept as it is.  A file fault ends the run.
  void open();
  void close();
  bool isOpen() const { return file_ != nullptr; }

  // Writes record n (n >= 1); past the end the file grows.
  void writeQsoRecord(int n, const QsoRecord& record);
  // Reads record n with its padding; past the end it reads as 47 zero bytes.
  QsoRecord readQsoRecord(int n);

 private:
  Disk& disk_;
  std::unique_ptr<RecordFile> file_;
};

// Whether the log on `disk` holds a record for each of QSOs 1 to
// `qsoCount`: one that lies past its end, or reads as zero bytes (never
// written), is missing.  Reads only.
DiskStatus checkLogHoldsQsos(Disk& disk, int qsoCount);

}  // namespace qso
