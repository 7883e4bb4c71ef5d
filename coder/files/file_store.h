#pragma once
#include <memory>
#include <string>

#include "codec/byte_io.h"

namespace coder {

// How an output file may be created.
enum class CreateMode {
  new_only,        // must not exist yet, not even as a symbolic link
  replace,         // truncate an existing regular file; never through a link
  replace_confirmed,  // the user agreed to overwrite this name: follow a link
};

// The files of the current directory, as the conversions see them.
class FileStore {
 public:
  virtual ~FileStore() = default;
  // An existing regular file opened for reading, or nothing.
  virtual std::unique_ptr<ByteSource> open_input(const std::string& name) = 0;
  // True when anything (a dangling symbolic link included) has this name.
  virtual bool exists(const std::string& name) = 0;
  virtual std::unique_ptr<ByteSink> create_output(const std::string& name, CreateMode mode) = 0;
};

// The real file system, names relative to the current directory.
class PosixFileStore : public FileStore {
 public:
  std::unique_ptr<ByteSource> open_input(const std::string& name) override;
  bool exists(const std::string& name) override;
  std::unique_ptr<ByteSink> create_output(const std::string& name, CreateMode mode) override;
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

 private:
  int fd_;
  bool owned_;
  bool failed_ = false;
};

}  // namespace coder
