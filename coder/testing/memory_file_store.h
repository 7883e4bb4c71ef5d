// A file store in memory for tests: regular files and symbolic links by
// name, and failures on demand.  It treats the create modes as the real
// store does (the file-store tests hold both to the same cases).
#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "files/file_store.h"

namespace coder {

class MemoryFileStore : public FileStore {
 public:
  // An output: it takes its name, replacing what had it, only when
  // finished with every write done.
  class PendingFile;

  // Opening or creating `name` fails from now on with the system error
  // `error` (ENOENT, EACCES, ...).
  void fail_open(const std::string& name, int error) { open_errors_[name] = error; }
  // Reading `name` fails once `after` bytes of it are read.
  void fail_reads(const std::string& name, long after) { read_limits_[name] = after; }
  // Writing `name` fails once `after` bytes are written: a full disk
  // (ENOSPC).
  void fail_writes(const std::string& name, long after = 0) { write_limits_[name] = after; }

  Opened<ByteSource> open_input(const std::string& name) override;
  bool exists(const std::string& name) override { return files.count(name) || links.count(name); }
  Opened<ByteSink> create_output(const std::string& name, CreateMode mode) override;

  // What `name` holds, through a link; empty when there is no such file.
  std::string contents(const std::string& name) const;

  // Regular files by name; tests set them up and look at them directly.
  std::map<std::string, std::string> files;
  // Symbolic links: the name each points to, which may not exist.
  std::map<std::string, std::string> links;
  // Sizes an input reports instead of its contents' (a file of 4 GiB).
  std::map<std::string, uint64_t> sizes;
  // The most bytes one read of an input gives.
  size_t read_chunk = 1 << 16;
  // "open NAME", "create NAME": every open and create asked for, failed
  // ones included.
  std::vector<std::string> log;

 private:
  // The name a link points to, or the name itself.
  std::string target(const std::string& name) const;
  long limit(const std::map<std::string, long>& limits, const std::string& name) const;

  std::map<std::string, int> open_errors_;
  std::map<std::string, long> read_limits_, write_limits_;
};

}  // namespace coder
