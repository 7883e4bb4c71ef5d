#include "coder/testing/tiny_disk.h"

#include <dirent.h>
#include <sys/mount.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

namespace coder {

TinyDisk::TinyDisk(const char* size) : folder_(std::make_unique<testsupport::TempFolder>("coder-tiny-disk")) {
  std::string options = std::string("size=") + size + ",mode=0700";
  if (::mount("tmpfs", folder_->path().c_str(), "tmpfs", MS_NOSUID | MS_NODEV, options.c_str()) == 0) {
    mounted_ = true;
  } else {
    reason_ = std::string("cannot mount a tmpfs to fill (root only): ") + std::strerror(errno);
  }
}

TinyDisk::~TinyDisk() {
  // Unmounted before the folder under it is removed.
  if (mounted_) ::umount2(folder_->path().c_str(), MNT_DETACH);
}

std::string TinyDisk::names() const {
  std::vector<std::string> found;
  if (DIR* dir = ::opendir(folder_->path().c_str())) {
    while (dirent* e = ::readdir(dir)) {
      std::string n = e->d_name;
      if (n != "." && n != "..") found.push_back(n);
    }
    ::closedir(dir);
  }
  std::sort(found.begin(), found.end());
  std::string all;
  for (const std::string& n : found) all += (all.empty() ? "" : " ") + n;
  return all;
}

}  // namespace coder
