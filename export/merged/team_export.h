// qsoexport --team and --folders: one log of all a team's positions, in
// time order, written with its answers file to the folder of `out` (the
// current folder): the Cabrillo log with each QSO's transmitter where
// the entry has several, and the ADIF file with each QSO's position.
//
// A call worked on a sheet by two positions stays in the log twice, as
// sponsors ask of every dupe; the claimed score, the team's as its
// positions showed it, counts it once, and the screen says how many.
#pragma once

#include <string>
#include <vector>

#include "core/screen.h"
#include "export_run.h"
#include "contest/disk.h"
#include "merged/position_folders.h"
#include "contest/team_options.h"

namespace qso {

// From the team's server; the contest's name is asked once and kept.
ExportExit runServerExport(Screen& screen, Disk& out, const team::TeamOptions& server);

// From the positions' folders, in the order given.
ExportExit runFoldersExport(Screen& screen, Disk& out, const std::vector<std::string>& folders,
                            const FolderVisit& visit = visitRealFolder);

}  // namespace qso
