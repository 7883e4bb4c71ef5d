// Apart from the rest: term.h defines many short macros.
#include <term.h>
#include <unistd.h>

#include "line_editor/editing_console.h"

namespace qso::editor {

// Looks up the sequence the terminal sends for each key in the table and pairs it with its Key.
// The list is empty when terminfo cannot be set up.
std::vector<std::pair<std::string, Key>> terminfoKeys() {
  int error = 0;
  // The null name means $TERM. Passing &error makes setupterm return its failure; with a null
  // pointer there it would print a message and end the program.
  if (setupterm(nullptr, STDOUT_FILENO, &error) != 0) return {};
  struct Capability {
    const char* name;
    Key key;
  };
  const Capability capabilities[] = {
      {"kcuu1", {Key::up}},        {"kcud1", {Key::down}},      {"kcuf1", {Key::right}}, {"kcub1", {Key::left}},
      {"khome", {Key::home}},      {"kend", {Key::end}},        {"kdch1", {Key::deleteChar}},
      {"kpp", {Key::pageUp}},      {"knp", {Key::pageDown}},    {"kf1", {Key::function, 0, 1}},
      {"kf2", {Key::function, 0, 2}},   {"kf3", {Key::function, 0, 3}},   {"kf4", {Key::function, 0, 4}},
      {"kf5", {Key::function, 0, 5}},   {"kf6", {Key::function, 0, 6}},   {"kf7", {Key::function, 0, 7}},
      {"kf8", {Key::function, 0, 8}},   {"kf9", {Key::function, 0, 9}},   {"kf10", {Key::function, 0, 10}},
      {"kf11", {Key::function, 0, 11}}, {"kf12", {Key::function, 0, 12}},
  };
  std::vector<std::pair<std::string, Key>> keys;
  for (const Capability& c : capabilities) {
    char* sequence = tigetstr(const_cast<char*>(c.name));
    // tigetstr gives null for a capability the terminal lacks and -1 for a name that is no string
    // capability; neither can become a std::string.
    if (sequence && sequence != reinterpret_cast<char*>(-1)) keys.emplace_back(sequence, c.key);
  }
  return keys;
}

}  // namespace qso::editor
