#include "command_table.h"

#include <stdexcept>

#include "entry_line.h"
#include "messages.h"
#include "contest/number_format.h"

namespace qso {

const CommandRow* CommandTable::find(const std::string& token) const {
  for (const CommandRow& row : rows)
    if (row.word == token) return &row;
  return nullptr;
}

void CommandTable::wrap(const std::string& word,
                        const std::function<std::function<void()>(std::function<void()>)>& wrapper) {
  for (CommandRow& row : rows) {
    if (row.word == word) {
      row.run = wrapper(std::move(row.run));
      return;
    }
  }
  throw std::logic_error("no command row " + word + " to wrap");
}

void showPrompt(Station& station) {
  ContestState& s = station.state;
  Screen& screen = station.screen;
  screen.line();
  screen.line("LOGGER READY FOR QSO #" + formatReal(s.nextQsoNumber) + "-" + s.bandName[s.sheet()] + "-" +
              s.currentMode);
  screen.print("COMMAND OR CALL:");
}

void promptLoop(Station& station, const CommandTable& table) {
  ContestState& s = station.state;
  while (!station.finished) {
    for (const auto& hook : table.beforePrompt) hook();
    showPrompt(station);
    s.entryStatus = kStatusClear;
    readEntryLine(station);
    if (s.entryStatus == kStatusStop) continue;
    for (const auto& hook : table.lineTaken) hook();
    if (s.token == "?") {
      showHelpMenu(station, table.helpRows);
    } else if (const CommandRow* row = table.find(s.token)) {
      row->run();
    } else if (table.callEntry) {
      table.callEntry();
    }
  }
}

}  // namespace qso
