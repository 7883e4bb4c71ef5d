// The keys in the bytes a terminal sends: plain characters, the control
// keys of a line editor, and the escape sequences of the function, arrow
// and page keys, both as the terminal's terminfo entry names them and as
// xterm-like terminals and the Linux console send them in either cursor
// mode.  A lone ESC is told from the start of a sequence by the time
// after it: nothing more within `escapeWait`.
#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace qso::editor {

struct Key {
  enum Kind {
    character,  // `ch`
    enter,
    backspace,
    deleteChar,
    killLine,  // Ctrl-U
    left,
    right,
    up,
    down,
    home,
    end,
    escape,
    function,  // F`number`, 1 to 12
    pageUp,
    pageDown,
    toggle,       // Ctrl-T: run / search and pounce
    endOfInput,   // Ctrl-D on an empty line
    interrupt,    // Ctrl-C
    ignored,      // a sequence of no key of ours
  };
  Kind kind = ignored;
  char ch = 0;
  int number = 0;
  bool operator==(const Key&) const = default;
};

class KeyDecoder {
 public:
  // `terminfo`: further sequences of the terminal (from its entry), each
  // with its key; those built in are always known.
  explicit KeyDecoder(std::vector<std::pair<std::string, Key>> terminfo = {});

  void feed(const std::string& bytes) { pending_ += bytes; }
  // The next whole key, if there is one; `quiet`: nothing more came within
  // the wait, so an ESC that could start a sequence is a lone Esc.
  std::optional<Key> next(bool quiet);
  // Whether bytes wait that may be the start of a sequence.
  bool waiting() const { return !pending_.empty(); }

  static constexpr std::chrono::milliseconds escapeWait{40};

 private:
  std::vector<std::pair<std::string, Key>> sequences_;
  std::string pending_;
};

}  // namespace qso::editor
