#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "console.h"

namespace qso {

namespace {

volatile sig_atomic_t stopSignal = 0;

void onStopSignal(int signal) { stopSignal = signal; }

}  // namespace

void TerminalConsole::catchStopSignals() {
  struct sigaction action {};
  action.sa_handler = onStopSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = 0;  // no restart: a waiting read returns at once
  for (int signal : {SIGHUP, SIGINT, SIGTERM}) sigaction(signal, &action, nullptr);
  ::signal(SIGPIPE, SIG_IGN);
}

bool TerminalConsole::stopSignalled() { return stopSignal != 0; }

namespace {

// On a terminal each text shows at once.  Into a pipe or a file the texts
// up to the next read go out together, in the same order: one write per
// prompt instead of one per text, and one wake-up of the reader.
bool gathersOutput() {
  static const bool gathers = !isatty(STDOUT_FILENO);
  return gathers;
}

}  // namespace

void TerminalConsole::write(std::string_view text) {
  fwrite(text.data(), 1, text.size(), stdout);
  if (!gathersOutput()) fflush(stdout);
}

std::optional<std::string> TerminalConsole::readLine() {
  fflush(stdout);
  if (stopSignal) return std::nullopt;
  char* buffer = nullptr;
  size_t capacity = 0;
  ssize_t length = ::getline(&buffer, &capacity, stdin);
  std::optional<std::string> line;
  if (length >= 0 && !stopSignal) {
    line.emplace(buffer, static_cast<size_t>(length));
    if (!line->empty() && line->back() == '\n') line->pop_back();
    if (!line->empty() && line->back() == '\r') line->pop_back();
  }
  free(buffer);
  return line;
}

void TerminalConsole::clearScreen() { write("\x1b[2J\x1b[H"); }
void TerminalConsole::reverseVideo() { write("\x1b[0;30;47m"); }
void TerminalConsole::normalVideo() { write("\x1b[0;37;40m"); }

}  // namespace qso
