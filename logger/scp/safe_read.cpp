#include "scp/safe_read.h"

#include <cstring>

#include "system/outside_file.h"

namespace qso::scp {

FileText readFieldFile(const std::string& path, std::size_t limit) {
  sys::OutsideFile file = sys::readOutsideFile(path, limit);
  FileText result;
  switch (file.fault) {
    case sys::OutsideFault::none: result.text = std::move(file.text); break;
    case sys::OutsideFault::link: result.error = "is a link; name the file itself"; break;
    case sys::OutsideFault::missing: result.error = std::strerror(ENOENT); break;
    case sys::OutsideFault::notRegular: result.error = "is not a regular file"; break;
    case sys::OutsideFault::tooLarge: {
      constexpr std::size_t kMiB = 1024 * 1024;
      result.error = "is larger than " +
                     (limit >= kMiB ? std::to_string(limit / kMiB) + " MiB" : std::to_string(limit) + " bytes");
      break;
    }
    case sys::OutsideFault::unreadable: result.error = std::strerror(file.error); break;
  }
  return result;
}

}  // namespace qso::scp
