// The prompt loop and the table through which it knows the commands: each
// command's owner enters its row, the call entry takes every other token.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "station.h"

namespace qso {

struct CommandRow {
  std::string word;  // matched exactly: upper case, whole token
  std::function<void()> run;
};

struct CommandTable {
  std::vector<CommandRow> rows;
  std::function<void()> callEntry;
  // What a part of its own (a radio, a team) adds around every entry; all
  // empty unless such a part is in use, so that without it nothing changes.
  std::vector<std::function<void()>> beforePrompt;  // right before each prompt is shown
  std::vector<std::function<void()>> lineTaken;     // a line was read, before its row or the call entry runs
  std::vector<std::string> helpRows;                // further rows of the help menu, before its last

  void add(std::string word, std::function<void()> run) { rows.push_back({std::move(word), std::move(run)}); }
  // The row for `token`, or nullptr when the token is a call.
  const CommandRow* find(const std::string& token) const;
  // Runs the row for `word` inside `wrapper`: its run becomes what
  // `wrapper` makes of it.  A word without a row is a fault of the wiring
  // and throws std::logic_error, so that no wrapping is lost unseen.
  void wrap(const std::string& word, const std::function<std::function<void()>(std::function<void()>)>& wrapper);
};

// Shows the prompt, reads a line and runs its command or the call entry,
// until a command sets `station.finished` (QRT).
void promptLoop(Station& station, const CommandTable& table);

// The prompt line "LOGGER READY FOR QSO # 1 -20-SSB".
void showPrompt(Station& station);

}  // namespace qso
