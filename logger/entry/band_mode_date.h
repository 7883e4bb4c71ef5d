// QSY, MODE and DATE: what every following QSO is logged with.  Each takes
// its value from the word typed after the command, or asks for it; the
// start-up runs the same steps with nothing typed, so each asks.
#pragma once

#include "core/command_table.h"
#include "core/station.h"

namespace qso {

// Chooses the log sheet by its exact name; a further word sets the mode.
// With a single sheet nothing changes.
void changeBand(Station& station);

// Sets the mode, at most 3 characters; an empty answer sets an empty mode.
void changeMode(Station& station);

// Sets the date, at most 8 characters when typed; with the clock in use the
// date and time come from the clock and a typed date is left unread.
void changeDate(Station& station);

// The hard copy's heading: the contest's name and date.
void printContestHeader(Station& station);

// The hard copy's note of a band change.
void printQsyLine(Station& station);

// Enters QSY (changeBand, then the status lines), MODE and DATE.
void addBandModeDateCommands(CommandTable& table, Station& station);

}  // namespace qso
