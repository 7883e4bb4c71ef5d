// Placing text at a column: blanks bring the next character to column n
// (counted from 1); a line that already holds n or more characters is
// ended first.  Screen, printer and files all follow this rule.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace qso {

// Composes whole lines for the printer and the files.
class LineComposer {
 public:
  LineComposer& put(std::string_view text);
  LineComposer& at(int column, std::string_view text);
  // Ends the current line (an empty one too).
  LineComposer& end();
  // The lines ended so far, in order; the composer starts afresh.
  std::vector<std::string> take();

 private:
  std::vector<std::string> done_;
  std::string line_;
};

}  // namespace qso
