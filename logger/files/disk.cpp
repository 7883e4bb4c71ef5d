#include "files/disk.h"

namespace qso {

std::string faultMessage(DiskStatus status) {
  switch (status) {
    case DiskStatus::ok:
      return "";
    case DiskStatus::notFound:
      return "File not found";
    case DiskStatus::diskFull:
      return "Disk full";
    case DiskStatus::ioError:
      break;
  }
  return "Device I/O error";
}

}  // namespace qso
