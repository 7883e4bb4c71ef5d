// A disk in memory for tests: it keeps the files, records every operation
// it was asked for, can be told to make the k-th write, flush or rename
// from now on fail, and can lose power.
//
// A power cut drops what was not flushed: a file's contents go back to
// what its last flush (flushFile, RecordFile::flush) put on the disk, and
// the folder's entries (creations, renames, links, removals) to what its
// last flushFolder did; a file whose name never reached the disk is gone.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "contest/disk.h"

namespace qso {

// Thrown by the operation after which the power was cut, so that the run
// using the disk stops there; no fault of the program.
struct PowerCut {};

class MemoryDisk : public Disk {
 public:
  enum class Operation { write, flush, rename };

  // The k-th operation of this kind from now (k >= 1) fails with `fault`.
  // A failing write leaves the first `keepBytes` bytes of what it was given
  // behind (a torn write); -1 keeps half of them.
  void failOn(Operation operation, int k, DiskFault fault = DiskFault::diskFull, long keepBytes = -1);
  // Operations of this kind done so far, failed ones included.
  int count(Operation operation) const { return counts_[static_cast<int>(operation)]; }
  // Of the flushes, those of the folder (flushFolder).
  int folderFlushes() const { return folderFlushes_; }

  // Operations that change the disk or flush it, done so far.
  int operations() const { return operations_; }
  // The power fails right after operation number `n` (as operations()
  // counts them) is done: the cut, then PowerCut is thrown.
  void cutPowerAfter(int n) { cutAfter_ = n; }
  // Drops whatever was not flushed, as a power cut does.
  void powerCut();
  // Whether a power cut now would change anything.
  bool allFlushed();

  DiskStatus openRecordFile(const std::string& name, std::unique_ptr<RecordFile>* file) override;
  DiskStatus exists(const std::string& name) override;
  DiskStatus readFile(const std::string& name, std::string* contents) override;
  DiskStatus writeFile(const std::string& name, std::string_view contents) override;
  DiskStatus appendFile(const std::string& name, std::string_view bytes) override;
  DiskStatus overwriteFile(const std::string& name, std::string_view contents) override;
  // The second name shares the file's place on the disk, but not its
  // contents in `files`: the logger never writes through one name of a
  // file while it has two.  Links and removals count as renames.
  DiskStatus link(const std::string& from, const std::string& to) override;
  DiskStatus remove(const std::string& name) override;
  DiskStatus rename(const std::string& from, const std::string& to) override;
  DiskStatus flushFile(const std::string& name) override;
  DiskStatus flushFolder() override;

  // Files by name; tests may set them up and look at them directly.  A file
  // set up so counts as flushed once an operation first touches it.
  std::map<std::string, std::string> files;
  // "write NAME", "flush NAME", "flush folder", "rename FROM TO", ...
  std::vector<std::string> log;

  // For the record files: a write or flush counted and maybe failed.
  DiskStatus writeBytes(const std::string& name, std::uint64_t offset, std::string_view bytes);
  DiskStatus flushBytes(const std::string& name);

 private:
  // Counts the operation on the file `name`; the status it is to fail
  // with, or ok.
  DiskStatus next(Operation operation, const std::string& name, long* keepBytes = nullptr);
  // The file `name` is about to be changed: where it lies on the disk.
  int placeOf(const std::string& name);
  // The end of every operation: where the power may fail.
  DiskStatus done(DiskStatus status);

  struct Failure {
    Operation operation;
    int at;  // count at which it fails
    DiskFault fault;
    long keepBytes;
  };
  std::vector<Failure> failures_;
  int counts_[3] = {0, 0, 0};
  int folderFlushes_ = 0;

  // The power-cut model: each file lies in a place, named by the folder's
  // entries; the disk holds the entries of the last folder flush and the
  // contents of each place's last flush.
  std::map<std::string, int> places_;         // the entries now
  std::map<std::string, int> flushedPlaces_;  // the entries on the disk
  std::map<int, std::string> flushed_;        // each place's contents on the disk
  int nextPlace_ = 1;
  int operations_ = 0;
  int cutAfter_ = 0;
};

}  // namespace qso
