#include "entry/status_display.h"

#include "contest/number_format.h"

namespace qso {
namespace {

constexpr int kNameSpacing = 8;
constexpr int kLastNameColumn = 60;  // a name starting beyond it goes to a new line

}  // namespace

void showStatus(Station& station) {
  ContestState& s = station.state;
  Screen& screen = station.screen;
  int sheet = s.sheet();
  screen.clear();
  screen.line();
  screen.line("DATE= " + s.currentDate + "  BAND= " + s.bandName[sheet] + "  MODE= " + s.currentMode);
  s.multiplierGroup = static_cast<real>(s.groupOf(sheet));
  int group = static_cast<int>(s.multiplierGroup);
  screen.line(" SECTIONS WORKED= " + formatNumber(s.multiplierCount[group]) +
              "  CONTACTS= " + formatNumber(s.sheetQsoCount[sheet]));
  screen.line();
}

void showMultipliersWorked(Station& station) {
  const ContestState& s = station.state;
  Screen& screen = station.screen;
  int group = static_cast<int>(s.multiplierGroup);
  std::string heading = "------ MULTIPLIERS WORKED";
  if (s.separateMultipliers != 0) heading += " ON " + s.bandName[group];
  screen.line(heading + " ------");
  int count = s.multiplierCount[group];
  if (count == 0) return;
  int column = 1;
  for (int j = 1; j <= count; ++j) {
    screen.at(column, s.multiplierName[group][j]);
    column += kNameSpacing;
    if (column > kLastNameColumn) {
      column = 1;
      screen.line();
    }
  }
  screen.line();
}

void addStatusCommand(CommandTable& table, Station& station) {
  table.add("STAT", [&station] {
    showStatus(station);
    showMultipliersWorked(station);
  });
}

}  // namespace qso
