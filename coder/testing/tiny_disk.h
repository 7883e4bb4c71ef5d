// A file system of a few KiB, to fill up for real: a tmpfs mounted on a
// folder of its own, which only root may do.  Where it cannot be mounted,
// `reason` says why and the test skips.
#pragma once
#include <memory>
#include <string>

#include "testsupport/temp_folder.h"

namespace coder {

class TinyDisk {
 public:
  explicit TinyDisk(const char* size = "64k");
  ~TinyDisk();
  TinyDisk(const TinyDisk&) = delete;
  TinyDisk& operator=(const TinyDisk&) = delete;

  bool mounted() const { return mounted_; }
  const std::string& reason() const { return reason_; }
  const testsupport::TempFolder& folder() const { return *folder_; }
  // The names in it, "." and ".." left out, sorted.
  std::string names() const;

 private:
  std::unique_ptr<testsupport::TempFolder> folder_;
  bool mounted_ = false;
  std::string reason_;
};

}  // namespace coder
