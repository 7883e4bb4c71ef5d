// The logger's screen: output with the column rule, and the question
// convention (prompt, "? ", one answer item, "Redo from start").
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "console/console.h"

namespace qso {

// One answer item from a typed line.  Leading blanks and tabs are skipped;
// a quoted item loses its marks and may hold commas; otherwise the item
// ends at the first comma and loses its trailing blanks.  False when
// anything follows the item.
bool parseAnswerItem(std::string_view line, std::string* item);

// A whole answer that must be a number; an empty answer is 0.
bool parseNumberItem(std::string_view item, double* value);

class Screen {
 public:
  explicit Screen(Console& console) : console_(console) {}

  void print(std::string_view text);
  void line(std::string_view text = "") {
    print(text);
    print("\n");
  }
  void at(int column, std::string_view text);  // the column rule
  void bell() { print("\a"); }
  void bellLine() { print("\a\n"); }
  void clear();
  void reverse() { console_.reverseVideo(); }
  void normal() { console_.normalVideo(); }

  // Reads one line as typed; ends the run when input has ended.
  std::string readLine();
  // Prints `prompt` and "? ", reads the answer item, repeats on a bad one.
  std::string ask(std::string_view prompt);
  // The same for a number.
  double askNumber(std::string_view prompt);
  // The same for a 16-bit integer: the answer is rounded, and one that no
  // 16-bit integer holds is a bad answer like any other.
  std::int16_t askInteger(std::string_view prompt);

  // Characters on the current screen line so far.
  std::size_t column() const { return column_; }

 private:
  std::string answerLine(std::string_view prompt);
  void redo();

  Console& console_;
  std::size_t column_ = 0;
};

}  // namespace qso
