// A disk in memory for tests: it keeps the files, records every operation
// it was asked for, and can be told to make the k-th write, flush or
// rename from now on fail.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "files/disk.h"

namespace qso {

class MemoryDisk : public Disk {
 public:
  enum class Operation { write, flush, rename };

  // The k-th operation of this kind from now (k >= 1) fails with `status`.
  // A failing write leaves the first `keepBytes` bytes of what it was given
  // behind (a torn write); -1 keeps half of them.
  void failOn(Operation operation, int k, DiskFault fault = DiskFault::diskFull, long keepBytes = -1);
  // Operations of this kind done so far, failed ones included.
  int count(Operation operation) const { return counts_[static_cast<int>(operation)]; }

  DiskStatus openRecordFile(const std::string& name, std::unique_ptr<RecordFile>* file) override;
  DiskStatus exists(const std::string& name) override;
  DiskStatus readFile(const std::string& name, std::string* contents) override;
  DiskStatus writeFile(const std::string& name, std::string_view contents) override;
  DiskStatus appendFile(const std::string& name, std::string_view bytes) override;
  DiskStatus overwriteFile(const std::string& name, std::string_view contents) override;
  // A copy: the logger never writes through one name of a file while it
  // has two.  Links and removals count as renames.
  DiskStatus link(const std::string& from, const std::string& to) override;
  DiskStatus remove(const std::string& name) override;
  DiskStatus rename(const std::string& from, const std::string& to) override;
  DiskStatus flushFile(const std::string& name) override;
  DiskStatus flushFolder() override;

  // Files by name; tests may set them up and look at them directly.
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

  struct Failure {
    Operation operation;
    int at;  // count at which it fails
    DiskFault fault;
    long keepBytes;
  };
  std::vector<Failure> failures_;
  int counts_[3] = {0, 0, 0};
};

}  // namespace qso
