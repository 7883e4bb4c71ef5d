#include "screen.h"

#include <cmath>
#include <string>

#include "contest/number_format.h"
#include "contest/program_end.h"

namespace qso {

bool parseAnswerItem(std::string_view line, std::string* item) {
  std::size_t i = 0;
  while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
  if (i < line.size() && line[i] == '"') {
    std::size_t close = line.find('"', i + 1);
    if (close == std::string_view::npos) {
      *item = std::string(line.substr(i + 1));
      return true;
    }
    *item = std::string(line.substr(i + 1, close - i - 1));
    std::string_view rest = line.substr(close + 1);
    return rest.find_first_not_of(" \t") == std::string_view::npos;
  }
  std::size_t comma = line.find(',', i);
  std::string_view text = line.substr(i, comma == std::string_view::npos ? std::string_view::npos : comma - i);
  std::size_t last = text.find_last_not_of(' ');
  *item = std::string(last == std::string_view::npos ? std::string_view() : text.substr(0, last + 1));
  return comma == std::string_view::npos;
}

bool parseNumberItem(std::string_view item, double* value) {
  std::size_t first = item.find_first_not_of(" \t");
  if (first == std::string_view::npos) {
    *value = 0;
    return true;
  }
  std::size_t last = item.find_last_not_of(" \t");
  return parseNumber(item.substr(first, last - first + 1), value);
}

void Screen::print(std::string_view text) {
  console_.write(text);
  for (char c : text) {
    if (c == '\n') column_ = 0;
    else if (c != '\a') ++column_;
  }
}

void Screen::at(int column, std::string_view text) {
  std::size_t target = column < 1 ? 0 : static_cast<std::size_t>(column - 1);
  if (column_ > target) print("\n");
  print(std::string(target - column_, ' '));
  print(text);
}

void Screen::clear() {
  console_.clearScreen();
  column_ = 0;
}

std::string Screen::readLine() {
  std::optional<std::string> line = console_.readLine();
  if (!line) throw ProgramEnd(ProgramEnd::Kind::inputEnded, "INPUT ENDED");
  column_ = 0;  // the typed line end moved the cursor to a new line
  return *line;
}

std::string Screen::answerLine(std::string_view prompt) {
  print(prompt);
  print("? ");
  return readLine();
}

void Screen::redo() {
  print("\n");
  line("Redo from start");
}

std::string Screen::ask(std::string_view prompt) {
  for (;;) {
    std::string item;
    if (parseAnswerItem(answerLine(prompt), &item)) return item;
    redo();
  }
}

double Screen::askNumber(std::string_view prompt) {
  for (;;) {
    std::string item;
    double value = 0;
    if (parseAnswerItem(answerLine(prompt), &item) && parseNumberItem(item, &value)) return value;
    redo();
  }
}

std::int16_t Screen::askInteger(std::string_view prompt) {
  for (;;) {
    std::string item;
    double value = 0;
    if (parseAnswerItem(answerLine(prompt), &item) && parseNumberItem(item, &value)) {
      double rounded = std::nearbyint(value);
      if (rounded >= INT16_MIN && rounded <= INT16_MAX) return static_cast<std::int16_t>(rounded);
    }
    redo();
  }
}

}  // namespace qso
