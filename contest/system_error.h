// What a failed system call on a file or a device means to the operator:
// one table for the disk, the folder lock and the printer, each of which
// words its own faults where they differ by purpose.
#pragma once

namespace qso {

enum class SystemError {
  notFound,          // "File not found"
  diskFull,          // "Disk full"
  permissionDenied,  // "Permission denied"
  pathAccess,        // "Path/File access error": a folder in a file's place, say
  ioError,           // "Device I/O error": anything else
};

// The kind of the errno value `error`.
SystemError systemErrorOf(int error);

// The plain words of each kind, as above.
const char* plainWords(SystemError error);

}  // namespace qso
