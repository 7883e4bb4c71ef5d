// The team's merged log from the folders of its positions, for a team
// that had no server: each folder's own log (its QSOs are its own), read
// under the folder's shared lock as the export of one log reads it.
//
// A position's name is the one its outbox holds, when it ran in a team;
// else its folder's name, when that is a position's name; else it is
// asked once and kept.  The team's set-up is the one the folders last
// saw on a server, else the first folder's; a folder whose own differs
// is told, as its position was at its start.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "console/screen.h"
#include "contest/disk.h"
#include "contest/folder_lock.h"
#include "merged/merged_log.h"
#include "export/questions/questions.h"

namespace qso {

// Runs `read` with the disk and the lock of the folder at `path`.
using FolderVisit = std::function<void(const std::string& path, const std::function<void(Disk&, FolderLock&)>& read)>;

struct FoldersRead {
  MergedLog log;
  std::string fault;  // the first folder that cannot be read, and why: nothing is written then
  std::string firstPath;  // the folder whose rules the others must share
};

// Each folder's line, and how its set-up differs, go to `screen`.
FoldersRead readPositionFolders(Screen& screen, Questions& ask, const std::vector<std::string>& paths,
                                const FolderVisit& visit);

// The files of the real folders.
void visitRealFolder(const std::string& path, const std::function<void(Disk&, FolderLock&)>& read);

}  // namespace qso
