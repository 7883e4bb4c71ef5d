// A station on the bench: the contest state with a scripted console, a
// fixed clock and a recording printer, wired as every operation takes them.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "contest/program_end.h"
#include "core/station.h"
#include "logger/testing/fixed_clock.h"
#include "logger/testing/recording_printer.h"
#include "testsupport/scripted_console.h"

namespace qso {

// `otherPrinter`, when given, takes the station's lines instead of
// `printer` (a printer that fails, say).
struct StationRig {
  explicit StationRig(std::vector<std::string> input = {}, ClockReading reading = {}, Printer* otherPrinter = nullptr)
      : console(std::move(input)),
        clock(reading),
        station{state, screen, clock, otherPrinter ? *otherPrinter : printer} {}
  // The station refers to the rig's own members.
  StationRig(const StationRig&) = delete;
  StationRig& operator=(const StationRig&) = delete;

  ContestState state;
  ScriptedConsole console;
  Screen screen{console};
  FixedClock clock;
  RecordingPrinter printer;
  Station station;
};

// The fault `run` ends the run with, or "" when it goes through.
inline std::string faultOf(const std::function<void()>& run) {
  try {
    run();
  } catch (const ProgramEnd& end) {
    return end.what();
  }
  return "";
}

}  // namespace qso
