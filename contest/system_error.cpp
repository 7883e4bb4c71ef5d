#include "contest/system_error.h"

#include <cerrno>

namespace qso {

SystemError systemErrorOf(int error) {
  switch (error) {
    case ENOENT: return SystemError::notFound;
    case ENOSPC:
    case EDQUOT:
    case EFBIG: return SystemError::diskFull;
    case EACCES:
    case EPERM:
    case EROFS: return SystemError::permissionDenied;
    // The name leads somewhere a file cannot be used as one.
    case EISDIR:
    case ENOTDIR:
    case ELOOP:
    case ENAMETOOLONG:
    case EEXIST:
    case ENOTEMPTY:
    case EXDEV:
    case EBUSY:
    case ETXTBSY: return SystemError::pathAccess;
    default: return SystemError::ioError;
  }
}

const char* plainWords(SystemError error) {
  switch (error) {
    case SystemError::notFound: return "File not found";
    case SystemError::diskFull: return "Disk full";
    case SystemError::permissionDenied: return "Permission denied";
    case SystemError::pathAccess: return "Path/File access error";
    case SystemError::ioError: break;
  }
  return "Device I/O error";
}

}  // namespace qso
