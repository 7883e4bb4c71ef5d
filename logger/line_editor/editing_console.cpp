#include "line_editor/editing_console.h"

#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

namespace qso::editor {

EditingConsole::EditingConsole(int input, int output)
    : input_(input), output_(output), decoder_(terminfoKeys()) {
  haveSaved_ = tcgetattr(input_, &saved_) == 0;
}

EditingConsole::~EditingConsole() { raw(false); }

void EditingConsole::raw(bool on) {
  if (!haveSaved_) return;
  termios mode = saved_;
  if (on) {
    // Key by key and not echoed; signals (Ctrl-C) and the output's line
    // ends stay as the terminal had them.
    mode.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO | IEXTEN));
    mode.c_iflag &= static_cast<tcflag_t>(~(IXON | ICRNL));
    mode.c_cc[VMIN] = 1;
    mode.c_cc[VTIME] = 0;
  }
  tcsetattr(input_, TCSANOW, &mode);
}

void EditingConsole::out(std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t wrote = ::write(output_, bytes.data(), bytes.size());
    if (wrote < 0 && errno == EINTR) continue;
    if (wrote <= 0) return;
    bytes.remove_prefix(static_cast<std::size_t>(wrote));
  }
}

void EditingConsole::write(std::string_view text) {
  if (editing_) {
    // Said while a line is typed (a keyer's speed, say): over the line,
    // which is drawn again under it.
    // Whole lines only, so that a line written in pieces is not wiped by
    // the redrawing between them.
    said_ += text;
    std::size_t lineEnd = said_.rfind('\n');
    if (lineEnd == std::string::npos) return;
    clearBelow();
    out("\r\x1b[K");
    out(std::string_view(said_).substr(0, lineEnd + 1));
    said_.erase(0, lineEnd + 1);
    redraw();
    return;
  }
  out(text);
  std::size_t lineEnd = text.rfind('\n');
  if (lineEnd == std::string_view::npos) prompt_ += text;
  else prompt_ = text.substr(lineEnd + 1);
}

void EditingConsole::clearBelow() {
  if (!belowShown_) return;
  out("\n\x1b[K\x1b[A");
  belowShown_ = false;
}

void EditingConsole::redraw() {
  std::string below = keys_.lineBelow ? keys_.lineBelow(buffer_.text()) : std::string();
  // Wrapped, the line would take two rows and the cursor would come back
  // to the wrong one: it is cut short of the terminal's last column.
  winsize size{};
  if (::ioctl(output_, TIOCGWINSZ, &size) == 0 && size.ws_col > 1 && below.size() >= size.ws_col)
    below.resize(size.ws_col - 1u);
  std::string bytes = "\r" + prompt_ + buffer_.text() + "\x1b[K";
  if (!below.empty() || belowShown_) bytes += "\n\r" + below + "\x1b[K\x1b[A";
  belowShown_ = !below.empty();
  bytes += "\r";
  std::size_t column = prompt_.size() + buffer_.cursor();
  if (column > 0) bytes += "\x1b[" + std::to_string(column) + "C";
  out(bytes);
}

// True when the line is done (`line` set, or nullopt for the end of input).
bool EditingConsole::handle(const Key& key, std::optional<std::string>* line) {
  bool escape = key.kind == Key::escape;
  bool secondEscape = escape && lastWasEscape_;
  lastWasEscape_ = escape && !lastWasEscape_;
  if (buffer_.apply(key)) return false;
  switch (key.kind) {
    case Key::enter:
      *line = buffer_.take();
      return true;
    case Key::endOfInput:
      if (!buffer_.text().empty()) return false;
      *line = std::nullopt;
      return true;
    case Key::interrupt:
      *line = std::nullopt;
      return true;
    case Key::escape:
      // The first stops what is being sent; only a second clears the line.
      if (secondEscape) buffer_.clear();
      else if (keys_.stopSending) keys_.stopSending();
      return false;
    case Key::function:
      if (keys_.functionKey) keys_.functionKey(key.number, buffer_.text());
      return false;
    case Key::pageUp:
    case Key::pageDown:
      if (keys_.changeSpeed) keys_.changeSpeed(key.kind == Key::pageUp ? 2 : -2);
      return false;
    case Key::toggle:
      if (keys_.toggle) keys_.toggle();
      return false;
    default: return false;
  }
}

std::optional<std::string> EditingConsole::readLine() {
  raw(true);
  editing_ = true;
  lastWasEscape_ = false;
  buffer_.clear();
  redraw();
  std::optional<std::string> line;
  bool done = false;
  while (!done) {
    pollfd fd{input_, POLLIN, 0};
    int timeout = decoder_.waiting() ? static_cast<int>(KeyDecoder::escapeWait.count()) : -1;
    int ready = ::poll(&fd, 1, timeout);
    if (ready < 0) {
      if (errno == EINTR && !TerminalConsole::stopSignalled()) continue;
      break;  // a stop signal: the end of input
    }
    bool quiet = ready == 0;
    if (!quiet) {
      char bytes[256];
      ssize_t got = ::read(input_, bytes, sizeof bytes);
      if (got < 0 && errno == EINTR && !TerminalConsole::stopSignalled()) continue;
      if (got <= 0) break;
      decoder_.feed(std::string(bytes, static_cast<std::size_t>(got)));
    }
    while (!done) {
      std::optional<Key> key = decoder_.next(quiet);
      if (!key) break;
      done = handle(*key, &line);
    }
    if (!done) redraw();
  }
  clearBelow();
  out("\r\n");
  editing_ = false;
  prompt_.clear();
  if (!said_.empty()) write(std::exchange(said_, std::string()));
  raw(false);
  return line;
}

void EditingConsole::clearScreen() { write("\x1b[2J\x1b[H"); }
void EditingConsole::reverseVideo() { write("\x1b[0;30;47m"); }
void EditingConsole::normalVideo() { write("\x1b[0;37;40m"); }

}  // namespace qso::editor
