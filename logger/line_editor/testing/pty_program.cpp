/*
 * Runs a program on the far side of a pseudo-terminal and feeds what it writes to a libvterm
 * screen. The waiting methods alternate a check with a short pump of output into that screen,
 * until a time limit. Reading a row or the cursor takes in no output itself, so the screen is only
 * as fresh as the last pump.
 */
#include "line_editor/testing/pty_program.h"

#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vterm.h>

#include <cstdlib>
#include <stdexcept>

namespace qso::editor {

PtyProgram::PtyProgram(const std::string& program, const std::string& folder,
                       const std::vector<std::string>& environment, const std::vector<std::string>& arguments,
                       int rows, int cols)
    : rows_(rows), cols_(cols) {
  vt_ = vterm_new(rows, cols);
  vterm_set_utf8(vt_, 1);
  screen_ = vterm_obtain_screen(vt_);
  vterm_screen_reset(screen_, 1);
  winsize size{};
  size.ws_row = static_cast<unsigned short>(rows);
  size.ws_col = static_cast<unsigned short>(cols);
  pid_t parent = getpid();
  // The child gets the terminal's other end as its standard input, output and error, and as its
  // controlling terminal.
  pid_ = forkpty(&master_, nullptr, nullptr, &size);
  if (pid_ < 0) throw std::runtime_error("forkpty failed");
  if (pid_ == 0) {
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    // The parent may have ended before prctl took effect, and then no signal would come; a parent
    // pid other than the one noted before the fork shows it.
    if (getppid() != parent) _exit(127);
    if (chdir(folder.c_str()) != 0) _exit(126);
    setenv("TERM", "xterm", 1);
    for (const std::string& change : environment) {
      // Split at the first '=': "A=b=c" sets A to "b=c", while "A" alone removes A.
      std::size_t equals = change.find('=');
      if (equals == std::string::npos) unsetenv(change.c_str());
      else setenv(change.substr(0, equals).c_str(), change.substr(equals + 1).c_str(), 1);
    }
    std::vector<char*> argv{const_cast<char*>(program.c_str())};
    for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    execv(program.c_str(), argv.data());
    // Reached only when execv fails, since on success it does not return.
    _exit(127);
  }
}

PtyProgram::PtyProgram(int rows, int cols) : rows_(rows), cols_(cols) {
  vt_ = vterm_new(rows, cols);
  vterm_set_utf8(vt_, 1);
  screen_ = vterm_obtain_screen(vt_);
  vterm_screen_reset(screen_, 1);
  winsize size{};
  size.ws_row = static_cast<unsigned short>(rows);
  size.ws_col = static_cast<unsigned short>(cols);
  if (openpty(&master_, &slave_, nullptr, nullptr, &size) != 0) throw std::runtime_error("openpty failed");
}

PtyProgram::~PtyProgram() {
  if (slave_ >= 0) close(slave_);
  // pid_ is -1 when there was no program or waitExit has reaped it; its number may by then belong
  // to another process.
  if (pid_ > 0) {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
  if (master_ >= 0) close(master_);
  vterm_free(vt_);
}

void PtyProgram::send(const std::string& keys) {
  std::size_t done = 0;
  while (done < keys.size()) {
    // A write may take only part of the keys, so the next one starts after what was taken.
    ssize_t wrote = write(master_, keys.data() + done, keys.size() - done);
    if (wrote <= 0) return;
    done += static_cast<std::size_t>(wrote);
  }
}

// Makes one read at most, of up to 4096 bytes; longer output needs further calls.
void PtyProgram::pump(int milliseconds) {
  pollfd fd{master_, POLLIN, 0};
  if (poll(&fd, 1, milliseconds) <= 0) return;
  char bytes[4096];
  ssize_t got = read(master_, bytes, sizeof bytes);
  if (got > 0) vterm_input_write(vt_, bytes, static_cast<std::size_t>(got));
}

// The condition is tested before the clock, so one that already holds succeeds even with a limit
// of zero.
bool PtyProgram::waitUntil(const std::function<bool()>& done, std::chrono::milliseconds limit) {
  auto until = std::chrono::steady_clock::now() + limit;
  while (!done()) {
    if (std::chrono::steady_clock::now() >= until) return false;
    pump(10);
  }
  return true;
}

// Rows lose their trailing blanks and are joined by line ends, so a text wrapped over two rows is
// not found.
bool PtyProgram::waitForText(const std::string& text, std::chrono::milliseconds limit) {
  return waitUntil([&] { return screen().find(text) != std::string::npos; }, limit);
}

std::string PtyProgram::row(int r) const {
  std::string text;
  for (int c = 0; c < cols_; ++c) {
    VTermScreenCell cell;
    vterm_screen_get_cell(screen_, {r, c}, &cell);
    uint32_t ch = cell.chars[0];
    // Each cell gives one char, '?' for anything beyond ASCII, so an index in the string is also a
    // column.
    text += ch == 0 ? ' ' : ch < 0x80 ? static_cast<char>(ch) : '?';
  }
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

std::string PtyProgram::screen() const {
  std::string all;
  for (int r = 0; r < rows_; ++r) all += row(r) + "\n";
  return all;
}

int PtyProgram::cursorRow() const {
  VTermPos position;
  vterm_state_get_cursorpos(vterm_obtain_state(vt_), &position);
  return position.row;
}

int PtyProgram::waitExit(std::chrono::milliseconds limit) {
  auto until = std::chrono::steady_clock::now() + limit;
  while (std::chrono::steady_clock::now() < until) {
    int status = 0;
    if (waitpid(pid_, &status, WNOHANG) == pid_) {
      pid_ = -1;
      return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    // Output must still be read here: a program blocked on a full terminal would never exit.
    pump(10);
  }
  return -1;
}

}  // namespace qso::editor
