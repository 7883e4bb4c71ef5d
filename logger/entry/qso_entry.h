// The call entry: every token at the prompt that is no command is a call,
// followed on the line (or asked for) by the exchange and the UTC time.
#pragma once

#include "core/command_table.h"
#include "core/station.h"
#include "files/contest_log.h"

namespace qso {

// Checks the call in `token` on the current sheet and, unless it is a dupe,
// a query or invalid, gathers the exchange and the time and logs the QSO.
void logQso(Station& station, ContestLog& log);

// The "NEEDED ON:" list: the sheets on which `callToLog` (packed in
// `packedCall`) is not yet logged.
void showNeededOn(Station& station);

// The hard-copy line of the QSO being logged.
void printLogLine(Station& station);

// "...LOGGING", then the QSO's record as record `recordNumber`.
void writeLogRecord(Station& station, ContestLog& log);

// Enters X, EDIT and the call entry into the command table.
void addEntryCommands(CommandTable& table, Station& station, ContestLog& log);

}  // namespace qso
