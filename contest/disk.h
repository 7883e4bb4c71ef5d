// Every file operation of the logger goes through this interface, so that
// a test can run whole saves on an in-memory disk and make any single
// write, flush or rename fail.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace qso {

// The faults a file can have, each with the text the run ends with.
enum class DiskFault {
  none,
  notFound,          // "File not found"
  diskFull,          // "Disk full"
  ioError,           // "Device I/O error"
  permissionDenied,  // "Permission denied"
  pathAccess,        // "Path/File access error": a folder in a file's place, say
  pathNotFound,      // "Path not found": the folder of a file to be made is missing
  pastEnd,           // "Input past end of file"
  badRecordNumber,   // "Bad record number"
  damaged,           // the file holds what cannot be: "NAME DAMAGED: WHAT"
  link,              // a link that leads out of the folder: "NAME IS A LINK: WHERE"
};

// What became of an operation on a file: ok, or its fault together with
// the file's name, so that every fault the run ends with names its file.
class DiskStatus {
 public:
  DiskStatus() = default;  // ok
  DiskStatus(DiskFault fault, std::string file) : fault_(fault), file_(std::move(file)) {}
  // `what` is wrong with `file`, found on its line `line` when not 0.
  static DiskStatus damaged(std::string file, std::string what, int line = 0);
  // `file` is a link that leads out of the folder; `where` says where to.
  static DiskStatus link(std::string file, std::string where);

  bool ok() const { return fault_ == DiskFault::none; }
  DiskFault fault() const { return fault_; }
  bool operator==(DiskFault fault) const { return fault_ == fault; }
  const std::string& file() const { return file_; }

  // "Disk full - DUPELOGA.NEW", "DUPELOGA LINE 5 DAMAGED: ..."; empty when ok.
  std::string message() const;
  // This fault and then `other`, for a choice of files none of which would do.
  DiskStatus andThen(const DiskStatus& other) const;

 private:
  DiskFault fault_ = DiskFault::none;
  std::string file_;
  std::string what_;  // of a damaged file, or where a link leads
  int line_ = 0;
  std::string then_;  // the message of a fault that goes with this one
};

// Ends the run with the status's message unless it is ok: the one place a
// file fault becomes the end of the run.
void check(const DiskStatus& status);

// Whether the file `name` is there; any fault but its absence ends the run.
class Disk;
bool present(Disk& disk, const char* name);

// The largest the file `name` of a contest can be, in bytes: one larger is
// refused (as damaged) before it is read, so that no file of the folder
// can take more memory than a contest needs.
std::uint64_t largestFileSize(const std::string& name);

// The fault of a file of `size` bytes, larger than largestFileSize allows.
DiskStatus tooLarge(const std::string& name, std::uint64_t size);

// The fault of a failed system call, for the file `file`, as
// core/system_error.h words it.
DiskStatus statusOfErrno(int error, std::string file);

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
  // Its first `size` bytes at most: what lies behind them is never read.
  virtual DiskStatus readStart(const std::string& name, std::uint64_t size, std::string* contents);
  // The same bytes handed to `use` in parts, in order, so that a large
  // file is read without holding it whole (a resume's check of the log).
  virtual DiskStatus readStartInParts(const std::string& name, std::uint64_t size,
                                      const std::function<void(std::string_view part)>& use);
  // Creates the file or replaces it whole with `contents`: on a real disk
  // the old file stays as it was until the new one is whole.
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
  // The longest file name the folder takes, in bytes.
  virtual std::size_t longestName() { return 255; }
};

// The files of `folder` through POSIX calls.
class RealDisk : public Disk {
 public:
  explicit RealDisk(std::string folder = ".");
  DiskStatus openRecordFile(const std::string& name, std::unique_ptr<RecordFile>* file) override;
  DiskStatus exists(const std::string& name) override;
  // A file larger than largestFileSize is refused, never read.
  DiskStatus readFile(const std::string& name, std::string* contents) override;
  DiskStatus readStart(const std::string& name, std::uint64_t size, std::string* contents) override;
  DiskStatus readStartInParts(const std::string& name, std::uint64_t size,
                              const std::function<void(std::string_view part)>& use) override;
  DiskStatus writeFile(const std::string& name, std::string_view contents) override;
  DiskStatus appendFile(const std::string& name, std::string_view bytes) override;
  DiskStatus overwriteFile(const std::string& name, std::string_view contents) override;
  DiskStatus link(const std::string& from, const std::string& to) override;
  DiskStatus remove(const std::string& name) override;
  DiskStatus rename(const std::string& from, const std::string& to) override;
  DiskStatus flushFile(const std::string& name) override;
  DiskStatus flushFolder() override;
  std::size_t longestName() override;

 private:
  std::string path(const std::string& name) const { return folder_ + "/" + name; }
  // Opens a file of the folder to read, refused when already past what a
  // contest's file can be (`largest`).
  DiskStatus openToRead(const std::string& name, int* fd, std::uint64_t* length, std::uint64_t* largest);
  std::string folder_;
  std::string folderName_;  // the folder's full path, for its faults
};

}  // namespace qso
