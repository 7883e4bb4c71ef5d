// Every file operation of the logger goes through this interface, so that
// a test can run whole saves on an in-memory disk and make any single
// write, flush or rename fail.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace qso {

enum class DiskStatus { ok, notFound, diskFull, ioError };

// The message a fault of this kind ends the run with.
std::string faultMessage(DiskStatus status);

// A file open for access by byte offset (the fixed-length record files).
class RecordFile {
 public:
  virtual ~RecordFile() = default;
  // Up to `size` bytes from `offset`; fewer (maybe none) near the end.
  virtual DiskStatus readAt(std::uint64_t offset, std::size_t size, std::string* bytes) = 0;
  // Past the end the file grows; a gap reads as zero bytes.
  virtual DiskStatus writeAt(std::uint64_t offset, std::string_view bytes) = 0;
  // Returns once what was written is on the disk.
  virtual DiskStatus flush() = 0;
};

// Files of one folder, named without a path.
class Disk {
 public:
  virtual ~Disk() = default;
  // Opens for reading and writing; a missing file is created empty.
  virtual DiskStatus openRecordFile(const std::string& name, std::unique_ptr<RecordFile>* file) = 0;
  virtual DiskStatus exists(const std::string& name) = 0;  // ok or notFound
  virtual DiskStatus readFile(const std::string& name, std::string* contents) = 0;
  // Creates the file or empties it, then writes `contents`.
  virtual DiskStatus writeFile(const std::string& name, std::string_view contents) = 0;
  virtual DiskStatus appendFile(const std::string& name, std::string_view bytes) = 0;
  // Writes `contents` over the file's own bytes and cuts it to their size,
  // or creates it.  An existing file is not made anew: after many saves,
  // making a file costs more than writing it.  Until it returns the file
  // may hold new bytes followed by old ones.
  virtual DiskStatus overwriteFile(const std::string& name, std::string_view contents) = 0;
  // Gives the file `from` the second name `to`, which must not exist.
  virtual DiskStatus link(const std::string& from, const std::string& to) = 0;
  virtual DiskStatus remove(const std::string& name) = 0;
  // Replaces `to` in one step, if it exists.
  virtual DiskStatus rename(const std::string& from, const std::string& to) = 0;
  // Returns once the file's contents are on the disk.
  virtual DiskStatus flushFile(const std::string& name) = 0;
  // Returns once the folder's entries (creations, renames) are on the disk.
  virtual DiskStatus flushFolder() = 0;
};

// The files of `folder` through POSIX calls.
class RealDisk : public Disk {
 public:
  explicit RealDisk(std::string folder = ".") : folder_(std::move(folder)) {}
  DiskStatus openRecordFile(const std::string& name, std::unique_ptr<RecordFile>* file) override;
  DiskStatus exists(const std::string& name) override;
  DiskStatus readFile(const std::string& name, std::string* contents) override;
  DiskStatus writeFile(const std::string& name, std::string_view contents) override;
  DiskStatus appendFile(const std::string& name, std::string_view bytes) override;
  DiskStatus overwriteFile(const std::string& name, std::string_view contents) override;
  DiskStatus link(const std::string& from, const std::string& to) override;
  DiskStatus remove(const std::string& name) override;
  DiskStatus rename(const std::string& from, const std::string& to) override;
  DiskStatus flushFile(const std::string& name) override;
  DiskStatus flushFolder() override;

 private:
  std::string path(const std::string& name) const { return folder_ + "/" + name; }
  std::string folder_;
};

}  // namespace qso
