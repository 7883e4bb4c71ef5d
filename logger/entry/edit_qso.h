// EDIT: shows any logged QSO by number, lets the operator change each of
// its fields, carries the change through the dupe table, the sheets' QSO
// counts and the multiplier groups, and rewrites its record.  Changing the
// call to "*" deletes the QSO and keeps its number used.
#pragma once

#include "core/station.h"
#include "files/contest_log.h"

namespace qso {

// The QSO number is the next token of the entry line, or is asked for.
void editQso(Station& station, ContestLog& log);

// What EDIT tells the operator before the first item, by the rules too.
void showEditInstructions(Screen& screen);

}  // namespace qso
