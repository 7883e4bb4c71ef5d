// The clock reading, operating periods, time used and rate: TIME, QRX and
// the start-time step at the end of start-up.
#pragma once

#include <functional>
#include <string_view>

#include "command_table.h"
#include "station.h"

namespace qso {

// currentDate = MM-DD-YYYY and currentTime = HHMM from the system clock.
void readClock(Station& station);

// Waits for the operator and opens a new period with its start time.
void beginPeriod(Station& station);

// Takes the stop time, adds the period to elapsedHours and shows the time
// used and the rate.
void closePeriod(Station& station);

// HHMM read as hours with a fraction: 0930 is 9.5.
real clockHours(std::string_view hhmm);

// Enters TIME and QRX.  `saveAndReopen` saves the contest, closes all
// files and opens the contest log again, as SAVE does.
void addTimeCommands(CommandTable& table, Station& station, std::function<void()> saveAndReopen);

}  // namespace qso
