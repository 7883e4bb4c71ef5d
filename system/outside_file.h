// Reading a file from outside the program by its path (the country file,
// a rules file, the master list of calls, a call history), which may be
// anything: a link, a FIFO, a device, huge.  Only a regular file of at
// most `limit` bytes is read, and nothing ever waits on it.  Each caller
// words the fault its own way.
#pragma once

#include <cstddef>
#include <string>

namespace sys {

enum class OutsideFault {
  none,
  link,        // a link, where links are refused
  missing,     // no such file
  notRegular,  // a FIFO, a device, a folder
  tooLarge,    // over the limit, when opened or while read
  unreadable,  // any other fault of the system: `error` says which
};

struct OutsideFile {
  std::string text;  // empty unless read
  OutsideFault fault = OutsideFault::none;
  int error = 0;  // errno, with `unreadable`
};

OutsideFile readOutsideFile(const std::string& path, std::size_t limit, bool followLinks = false);

}  // namespace sys
