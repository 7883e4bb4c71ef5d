#include <cstdio>
#include <iostream>
#include <string>

#include "console.h"

namespace qso {

void TerminalConsole::write(std::string_view text) {
  std::fwrite(text.data(), 1, text.size(), stdout);
  std::fflush(stdout);
}

std::optional<std::string> TerminalConsole::readLine() {
  std::string line;
  if (!std::getline(std::cin, line)) return std::nullopt;
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return line;
}

void TerminalConsole::clearScreen() { write("\x1b[2J\x1b[H"); }
void TerminalConsole::reverseVideo() { write("\x1b[0;30;47m"); }
void TerminalConsole::normalVideo() { write("\x1b[0;37;40m"); }

}  // namespace qso
