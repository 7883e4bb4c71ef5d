#include "operating_time.h"

#include <cmath>

#include "contest/number_format.h"

namespace qso {

void readClock(Station& station) {
  ClockReading now = station.clock.now();
  station.state.currentDate = clockDate(now);
  station.state.currentTime = clockTime(now);
}

void beginPeriod(Station& station) {
  ContestState& s = station.state;
  Screen& screen = station.screen;
  screen.line();
  screen.ask("<CR> WHEN READY TO LOG STARTING TIME");
  if (s.periodCount < kMaxPeriods) {
    s.periodCount += 1;
  } else {
    // The time log is full: the last period is used again, so its time
    // still counts; only the record of the earlier fifteenth period goes.
    screen.print("TIME LOG FULL. PERIOD 15 CONTINUES.");
    screen.bellLine();
  }
  int p = static_cast<int>(s.periodCount);
  if (s.clockInUse()) {
    readClock(station);
    s.periodStart[p] = s.currentTime;
  } else {
    s.periodStart[p] = screen.ask("ENTER THE TIME IN UTC (FORMAT: 0000)");
  }
}

real clockHours(std::string_view hhmm) {
  double x = leadingNumber(hhmm);
  double whole = std::floor(x / 100);
  real hours = static_cast<real>(whole + (x / 100 - whole) / 0.6);
  // A number too large for a real is no time at all: it counts as 0000,
  // like any other text that is not a time, so the total stays a number.
  return std::isfinite(hours) ? hours : 0;
}

void closePeriod(Station& station) {
  ContestState& s = station.state;
  Screen& screen = station.screen;
  int p = static_cast<int>(s.periodCount);
  if (p < 1) return;  // no period was begun
  if (s.clockInUse()) {
    readClock(station);
    s.periodStop[p] = s.currentTime;
  } else {
    screen.line();
    s.periodStop[p] = screen.ask("ENTER THE TIME IN UTC");
  }
  real startHours = clockHours(s.periodStart[p]);
  real stopHours = clockHours(s.periodStop[p]);
  if (stopHours < startHours) stopHours += 24;
  s.elapsedBeforeTime = s.elapsedHours;
  real elapsed = s.elapsedHours + (stopHours - startHours);
  // Huge typed times could still overflow the sum: that period then counts
  // nothing, and the saved total stays readable.
  if (std::isfinite(elapsed)) s.elapsedHours = elapsed;
  s.periodEndQso[p] = s.nextQsoNumber;
  if (s.elapsedHours == 0) return;

  real hours = std::floor(s.elapsedHours);
  real minutes = (s.elapsedHours - hours) * 60;
  screen.line();
  screen.line("TIME USED SO FAR:" + formatReal(hours) + "HRS " + formatReal(minutes) + "MINS");
  screen.line();
  real rate = (s.nextQsoNumber - 1) / s.elapsedHours;
  screen.line("OVERALL RATE:  " + formatReal(rate) + "QSOS PER HOUR");
}

void addTimeCommands(CommandTable& table, Station& station, std::function<void()> saveAndReopen) {
  table.add("TIME", [&station] {
    closePeriod(station);
    station.state.elapsedHours = station.state.elapsedBeforeTime;
  });
  table.add("QRX", [&station, saveAndReopen] {
    closePeriod(station);
    saveAndReopen();
    beginPeriod(station);
  });
}

}  // namespace qso
