#pragma once
#include <memory>
#include <string>

#include "codec/byte_io.h"

namespace coder {

// How an output file may be created.
enum class CreateMode {
  new_only,           // must not exist yet, not even as a symbolic link
  replace,            // truncate an existing regular file; never through a link
  replace_confirmed,  // the user agreed to overwrite this name: follow a link
};

// Why a file did not open or could not be created.
struct FileError {
  int system_error = 0;  // the errno of the call that failed; 0: the name is no regular file

  // The name is taken (new_only found something there).
  bool exists() const;
  // As a message gives it: the system's words, or "not a file".
  std::string reason() const;
};

// An opened file, or why it did not open.
template <typename File>
struct Opened {
  std::unique_ptr<File> file;  // null when it failed
  FileError error;             // when it failed
  explicit operator bool() const { return file != nullptr; }
};

// The files of the current directory, as the conversions see them.
class FileStore {
 public:
  virtual ~FileStore() = default;
  // An existing regular file opened for reading.
  virtual Opened<ByteSource> open_input(const std::string& name) = 0;
  // True when anything (a dangling symbolic link included) has this name.
  virtual bool exists(const std::string& name) = 0;
  virtual Opened<ByteSink> create_output(const std::string& name, CreateMode mode) = 0;
};

// The real file system, names relative to the current directory.  An
// output that is a regular file (or none yet) is written to a new file of
// its folder, which takes the name only once it is whole, on finish: a
// failed or discarded output leaves what had the name as it was.  A file
// it replaces is flushed to the disk before it goes.  A device or a FIFO
// is written in place.
class PosixFileStore : public FileStore {
 public:
  Opened<ByteSource> open_input(const std::string& name) override;
  bool exists(const std::string& name) override;
  Opened<ByteSink> create_output(const std::string& name, CreateMode mode) override;

  // False: a new output always has a temporary name until it is finished,
  // as on a file system without unnamed files (for the tests).
  bool unnamed_outputs = true;
};

// Reading and writing an open file descriptor, which they own and close.
class FdSource : public ByteSource {
 public:
  explicit FdSource(int fd, bool owned = true) : fd_(fd), owned_(owned) {}
  ~FdSource() override;
  long read_some(uint8_t* buf, size_t cap) override;
  // What is left to read of a regular file; nothing for a pipe or a terminal.
  std::optional<uint64_t> size() const override;

 private:
  int fd_;
  bool owned_;
};

class FdSink : public ByteSink {
 public:
  explicit FdSink(int fd, bool owned = true) : fd_(fd), owned_(owned) {}
  ~FdSink() override;
  bool write_all(const uint8_t* buf, size_t n) override;
  bool finish() override;
  int error() const override { return error_; }
  bool failed() const { return failed_; }

 private:
  int fd_;
  bool owned_;
  bool failed_ = false;
  int error_ = 0;
};

// The words a message uses for why writing failed: "Disk full" for a full
// disk or quota, else the system's own; empty when the reason is unknown.
std::string write_failure_reason(int system_error);

}  // namespace coder
