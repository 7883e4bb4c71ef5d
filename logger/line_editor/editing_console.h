// The terminal with a line editor of our own at the prompt, used when
// standard input is a terminal and a keyer is given.  Written on terminfo
// and termios directly rather than on GNU readline or libedit: Esc must act
// at its first press (both libraries take a lone ESC as the start of a
// Meta key and wait for the next), F1-F12, Page Up/Down and Ctrl-T must
// reach the keyer while a line is half typed, and a line must show under
// the prompt after every key.  Backspace, Delete, Ctrl-U, the arrows,
// Home/End and the history of earlier lines work as in a shell.
#pragma once

#include <termios.h>

#include <functional>
#include <string>

#include "console/console.h"
#include "line_editor/key_decoder.h"
#include "line_editor/line_buffer.h"

namespace qso::editor {

// What the keys beyond editing do; each may be left empty.
struct EditorKeys {
  std::function<void(int number, const std::string& line)> functionKey;  // F1-F12
  std::function<void()> stopSending;                                     // Esc, first press
  std::function<void(int by)> changeSpeed;                               // Page Up +2, Page Down -2
  std::function<void()> toggle;                                          // Ctrl-T
  // Asked after every key: one line to show under the prompt (empty: none).
  std::function<std::string(const std::string& line)> lineBelow;
};

class EditingConsole : public Console {
 public:
  // Reads from `input` (a terminal) and writes to `output`.
  EditingConsole(int input, int output);
  ~EditingConsole() override;
  EditingConsole(const EditingConsole&) = delete;
  EditingConsole& operator=(const EditingConsole&) = delete;

  void setKeys(EditorKeys keys) { keys_ = std::move(keys); }

  void write(std::string_view text) override;
  std::optional<std::string> readLine() override;
  void clearScreen() override;
  void reverseVideo() override;
  void normalVideo() override;

 private:
  void raw(bool on);
  void out(std::string_view bytes);
  void redraw();
  void clearBelow();
  bool handle(const Key& key, std::optional<std::string>* line);

  int input_;
  int output_;
  termios saved_{};
  bool haveSaved_ = false;
  KeyDecoder decoder_;
  LineBuffer buffer_;
  EditorKeys keys_;
  std::string prompt_;  // what was written since the last line end: the prompt, while a line is read
  bool editing_ = false;
  std::string said_;  // written while a line is typed, not yet a whole line
  bool lastWasEscape_ = false;
  bool belowShown_ = false;
};

// The terminal's own sequences for our keys, from its terminfo entry
// ($TERM); none when it has none.
std::vector<std::pair<std::string, Key>> terminfoKeys();

}  // namespace qso::editor
