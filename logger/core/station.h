// What every operation of the logger works with: the contest state and the
// outside world, each behind its own interface.
#pragma once

#include <functional>
#include <string>

#include "clock.h"
#include "contest/contest_state.h"
#include "other_logs.h"
#include "printer.h"
#include "screen.h"

namespace qso {

struct Station {
  ContestState& state;
  Screen& screen;
  Clock& clock;
  Printer& printer;
  bool finished = false;  // set by QRT: the prompt loop ends
  // The other positions' logs when the station is one of a team, else none.
  OtherLogs* otherLogs = nullptr;
  // What a call history says `call` sent before (blank-separated), offered
  // at the exchange question of a call typed alone; none without one.
  std::function<std::string(const std::string& call)> expectedExchange{};

  // Sends composed lines to the printer.
  void print(const std::vector<std::string>& lines) {
    for (const std::string& line : lines) printer.printLine(line);
  }
};

}  // namespace qso
