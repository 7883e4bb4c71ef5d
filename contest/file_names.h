// Every file the programs keep in the contest's folder, named in one place.
#pragma once

namespace qso {

// The contest log: record n is QSO n.
inline constexpr const char* kLogFileName = "CONTSTLG";
// What the log's 47-byte records have no room for: the sheet each QSO was
// logged on, the exchange as typed, the frequency (files/qso_companion.h).
inline constexpr const char* kCompanionFileName = "CONTSTLX";

// The saved state and dupe table.
inline constexpr const char* kStateFileName = "DUPELOGA";
inline constexpr const char* kSlotFileName = "DUPELOGB";
// A save written under these names counts once DUPELOGA.NEW is renamed.
inline constexpr const char* kNewStateFileName = "DUPELOGA.NEW";
inline constexpr const char* kNewSlotFileName = "DUPELOGB.NEW";
// The pair a save after a change replaced, for the next one to write over.
inline constexpr const char* kSpareStateFileName = "DUPELOGA.OLD";
inline constexpr const char* kSpareSlotFileName = "DUPELOGB.OLD";
// The changes since the pair was last saved (files/contest_journal.h).
inline constexpr const char* kJournalFileName = "DUPELOGJ";

// A team's position (logger/team): its own events until the stream holds
// them (the outbox), and what it has read of the stream (the team's QSOs
// as last seen).  A file found damaged is written anew under the .NEW name,
// then renamed over it.
inline constexpr const char* kTeamOutboxFileName = "TEAMOUTB";
inline constexpr const char* kTeamReceivedFileName = "TEAMRCVD";
inline constexpr const char* kNewTeamOutboxFileName = "TEAMOUTB.NEW";
inline constexpr const char* kNewTeamReceivedFileName = "TEAMRCVD.NEW";

// A file written whole is written under its name and this suffix, then
// renamed into place (files/real_disk.cpp); one left by a cut-off run is
// stale and goes before the next is made.
inline constexpr const char* kNewFileSuffix = ".TMP";

// The lock of the folder (files/folder_lock.h).  It holds nothing and is
// never removed: removing it would let two programs lock two different files.
inline constexpr const char* kLockFileName = "QSOKEEPER.LOCK";

// With the radio in use: the band of each sheet whose name is no plain
// band, as the operator answered at start-up (rig/sheet_bands.h).
inline constexpr const char* kRadioBandsFileName = "RIGBANDS.TXT";

// With --contest: the rules the contest was set up with, the station's
// call and answers, and the country file's version (contest/setup_file.h),
// for the resume and the export to score by.
inline constexpr const char* kContestRulesFileName = "QSORULES.TXT";

// The hard copy, when no printer is named ($QSOKEEPER_PRINTER).
inline constexpr const char* kHardCopyFileName = "HARDCOPY";

// What qsoexport writes: the operator's answers to its questions, and the
// two logs, named after the contest (NAME.LOG and NAME.ADI).
inline constexpr const char* kExportAnswersFileName = "QSOEXPORT.TXT";
inline constexpr const char* kCabrilloSuffix = ".LOG";
inline constexpr const char* kAdifSuffix = ".ADI";

}  // namespace qso
