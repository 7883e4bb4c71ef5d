// qsoexport from its first line to its last: reads the contest's files,
// asks what the logs need beyond them, and writes <contest>.LOG (Cabrillo)
// and <contest>.ADI (ADIF).  It only reads the logger's files; it writes
// nothing but the two logs and its answers file.
#pragma once

#include <cstddef>
#include <string>

#include "core/screen.h"
#include "contest/disk.h"
#include "contest/folder_lock.h"

namespace qso {

enum ExportExit { kExportDone = 0, kExportFailed = 1 };

// `lock` is the lock of the folder `disk` works in, held shared for the
// whole run: no logger writes the contest while it is read.
ExportExit runExport(Screen& screen, Disk& disk, FolderLock& lock);

// The room a folder whose longest file name is `longestName` leaves for a
// log's name before its suffix (and the new file's while it is written);
// 0 when it leaves none.
std::size_t exportNameRoom(std::size_t longestName);

// The contest's name made safe as a file name: letters, digits, "-" and
// "_" are kept, anything else becomes "_"; cut to `room` characters.
std::string exportBaseName(const std::string& contestName, std::size_t room = exportNameRoom(255));

}  // namespace qso
