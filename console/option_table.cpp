#include "console/option_table.h"

#include <sstream>

namespace qso {

std::string wrapText(const std::string& text, std::size_t column, std::size_t width) {
  std::istringstream words(text);
  std::string word, wrapped;
  std::size_t at = column;
  bool lineEmpty = true;
  while (words >> word) {
    if (!lineEmpty && at + 1 + word.size() > width) {
      wrapped += "\n" + std::string(column, ' ');
      at = column;
      lineEmpty = true;
    }
    if (!lineEmpty) {
      wrapped += ' ';
      ++at;
    }
    wrapped += word;
    at += word.size();
    lineEmpty = false;
  }
  return wrapped;
}

}  // namespace qso
