// Reading a file of the field (the master list of calls, a call history)
// that may be anything: a link, a FIFO, a device, huge.  Only a regular
// file of at most `limit` bytes is read, and nothing waits on it.
#pragma once

#include <cstddef>
#include <string>

namespace qso::scp {

struct FileText {
  std::string text;
  std::string error;  // empty when read; else why not, without the name
};

FileText readFieldFile(const std::string& path, std::size_t limit);

}  // namespace qso::scp
