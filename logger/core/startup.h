// Start-up: the banner, the opening questions, the set-up dialogue of a new
// contest or the resume of a saved one, and the common tail that leads
// into the prompt loop.
#pragma once

#include <functional>

#include "command_table.h"
#include "station.h"

namespace qso {

// Operations of other folders that start-up runs at fixed places.  A step
// left empty is skipped.
struct StartupSteps {
  std::function<void()> resumeContest;
  std::function<void()> openContestLog;
  std::function<void()> changeDate;
  std::function<void()> printContestHeader;
  std::function<void()> changeBand;
  std::function<void()> changeMode;
  // The set-up of a new contest by its rules, in place of the questions
  // the rules answer; false when the contest has none.
  std::function<bool(double freeBytes)> setUpByRules;
  // Runs once the contest exists (set up or resumed), before its first
  // question after the tables are made.
  std::function<void()> contestExists;
  // Runs once the first period has begun, right before the prompt loop.
  std::function<void()> beforePrompt;
};

void showBanner(Station& station);

// Runs the set-up dialogue of a new contest; `freeBytes` is the free-memory
// figure of the capacity rule.
void setUpNewContest(Station& station, double freeBytes);

// The whole start-up, then the prompt loop until QRT.
void startProgram(Station& station, double freeBytes, const StartupSteps& steps, const CommandTable& table);

}  // namespace qso
