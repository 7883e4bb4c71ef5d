#include "startup.h"

#include <cmath>
#include <string>

#include "entry_line.h"
#include "messages.h"
#include "contest/number_format.h"
#include "operating_time.h"

namespace qso {

void showBanner(Station& station) {
  Screen& screen = station.screen;
  screen.clear();
  screen.line();
  screen.line();
  screen.line();
  screen.reverse();
  std::string title = "KESTOVAN";
  title.resize(46, ' ');
  screen.print(std::string(13, ' ') + title);
  screen.line();
  screen.normal();
  screen.line();
  screen.line();
}

namespace {

void askSheetCount(Station& station, double freeBytes) {
  Screen& screen = station.screen;
  for (;;) {
    screen.line();
    double n = screen.askNumber("HOW MANY LOGS DO YOU NEED (USUALLY ONE PER BAND) ");
    screen.line();
    if (n < 1 || n != std::floor(n)) {
      screen.bellLine();
      continue;
    }
    // The capacity rule decides before anything is sized, so no answer,
    // however large, makes tables that are dropped again.
    if (n > kMaxSlots || !createNewContest(station.state, static_cast<int>(n), freeBytes)) {
      screen.print("TOO MANY");
      screen.bellLine();
      continue;
    }
    return;
  }
}

void askSheets(Station& station) {
  ContestState& s = station.state;
  Screen& screen = station.screen;
  std::string bandList;
  for (int sheet = 1; sheet <= s.sheets(); ++sheet) {
    for (;;) {
      screen.line();
      screen.line("WHAT BAND IS LOG SHEET #" + formatNumber(sheet));
      std::string name = screen.ask(" (E.G. 80,20,144,1296 OR EVEN 10GHZ) ");
      if (name.size() > 8) {
        screen.bell();
        screen.line("NAME TOO LONG");
        continue;
      }
      bool duplicate = false;
      for (int earlier = 1; earlier < sheet; ++earlier) duplicate |= s.bandName[earlier] == name;
      if (duplicate) {
        screen.print("DUPLICATE BAND");
        screen.bellLine();
        continue;
      }
      s.bandName[sheet] = name;
      break;
    }
    for (;;) {
      screen.line();
      int16 points = screen.askInteger("HOW MANY POINTS PER QSO ");
      if (points < 1) {
        screen.bellLine();
        continue;
      }
      s.pointsPerQso[sheet] = points;
      break;
    }
    bandList += s.bandName[sheet] + "  ";
    screen.line();
    screen.line("BANDS SPECIFIED: " + bandList);
    screen.line();
    s.sheetQsoCount[sheet] = 0;
    s.multiplierCount[sheet] = 0;
  }
}

}  // namespace

void setUpNewContest(Station& station, double freeBytes) {
  ContestState& s = station.state;
  Screen& screen = station.screen;
  screen.line();
  s.hardCopyAnswer = screen.ask("WANT HARD COPY WHILE LOGGING (Y/N) ");
  if (s.hardCopy()) screen.ask("TURN ON PRINTER. <CR> WHEN READY ");
  screen.line();
  s.contestName = screen.ask("WHAT IS THE CONTEST NAME ");
  screen.line();
  screen.line("NOTE: FOR CONTESTS IN WHICH YOU CANNOT WORK STATIONS");
  screen.line("AGAIN ON ADDITIONAL BANDS, SPECIFY ONE LOG HERE AND USE THE");
  screen.line("'MODE' SPECIFIER TO RECORD BAND CHANGES.");
  askSheetCount(station, freeBytes);
  askSheets(station);

  s.nextQsoNumber = 1;
  s.separateMultipliers = 0;
  if (s.sheets() != 1) {
    screen.line();
    s.token = screen.ask("ARE THERE SEPARATE MULTIPLIERS ON EACH BAND (Y/N) ");
    if (s.token == "Y") s.separateMultipliers = 1;
  }
  screen.line();
  screen.line("YOU HAVE TWO OPTIONS FOR THE EXCHANGE: YOU CAN HAVE THE");
  screen.line("ENTIRE EXCHANGE CONSTITUTE THE MULTIPLIER, OR DIVIDE OTHER");
  screen.line("INFORMATION FROM THE MULTIPLIER WITH A SPACE (E.G. '599 ENY')");
  screen.line();
  s.wholeExchangeAnswer = screen.ask("IS THE WHOLE EXCHANGE THE MULTIPLIER (Y/N) ");
  if (s.wholeExchangeAnswer == "N") screen.line("BE SURE TO PUT A SPACE BETWEEN THE REPORT AND MULTIPLIER.");
  screen.line();
  screen.line("SPACE IS AVAILABLE FOR APPROXIMATELY" + formatReal(s.slotCapacity) + "CONTACTS.  GOOD LUCK!");
}

namespace {

void run(const std::function<void()>& step) {
  if (step) step();
}

}  // namespace

void startProgram(Station& station, double freeBytes, const StartupSteps& steps, const CommandTable& table) {
  ContestState& s = station.state;
  Screen& screen = station.screen;
  bool newContest = false;
  for (;;) {
    showBanner(station);
    screen.line();
    s.clockAnswer = screen.ask("ARE YOU USING A REAL TIME CLOCK TO LOG THE TIME (Y/N)");
    screen.line();
    std::string answer = screen.ask("NEW CONTEST (N) OR RESUME (R) ");
    if (answer == "N" || answer == "R") {
      newContest = answer == "N";
      break;
    }
    screen.bellLine();
  }

  if (newContest) {
    setUpNewContest(station, freeBytes);
  } else {
    run(steps.resumeContest);
    screen.line();
    screen.line("RESUMING " + s.contestName + " OF " + s.contestDate);
    s.firstOverflowSlot = static_cast<real>(kHeadsPerSheet * s.sheets() + 1);
  }
  run(steps.contestExists);

  run(steps.openContestLog);
  s.currentSheet = 1;
  s.undoSlot = 0;
  s.scanPosition = 1;
  s.lineLength = 0;
  s.report.clear();
  // The start-up steps ask their questions: no token is pending.
  s.entryLine.clear();
  s.token.clear();
  run(steps.changeDate);
  if (newContest) s.contestDate = s.currentDate;
  if (s.hardCopy()) run(steps.printContestHeader);
  run(steps.changeBand);
  run(steps.changeMode);
  showHelpMenu(station, table.helpRows);
  beginPeriod(station);
  run(steps.beforePrompt);
  promptLoop(station, table);
}

}  // namespace qso
